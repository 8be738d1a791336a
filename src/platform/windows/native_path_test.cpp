/*
 * Checks the path functions on drive and share paths, and the device names beside them. The paths
 * given are absolute, so no result depends on the directory that the tests run in.
 */
#include "platform/windows/native_path.h"

#include <gtest/gtest.h>

#include "platform/windows/device_name.h"

namespace tobulletin {
namespace {

TEST(NativePathTest, FullPathsTakeTheLongFormAShareItsOwn) {
  const struct {
    const char* written;
    const wchar_t* full;
    const wchar_t* longForm;
  } cases[] = {
      {"C:/BBS/GFILES/TOPTEN.ANS", L"C:\\BBS\\GFILES\\TOPTEN.ANS",
       L"\\\\?\\C:\\BBS\\GFILES\\TOPTEN.ANS"},
      {"C:\\BBS\\.\\USERS\\..\\GFILES", L"C:\\BBS\\GFILES", L"\\\\?\\C:\\BBS\\GFILES"},
      {"\\\\server\\share\\BBS\\TOPTEN.ANS", L"\\\\server\\share\\BBS\\TOPTEN.ANS",
       L"\\\\?\\UNC\\server\\share\\BBS\\TOPTEN.ANS"},
      {"//server/share/x", L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fullPathOf(c.written), c.full) << c.written;
    // Takes the expected full path, not the one just computed, so that each function is judged by
    // itself.
    EXPECT_EQ(longPathOf(c.full), c.longForm) << c.written;
  }
}

TEST(NativePathTest, APathSplitsAtItsRootAndIsShownFromTheStart) {
  const PathParts share = partsOf(L"\\\\server\\share\\BBS\\TOPTEN.ANS");
  // The server and the share belong to the root; as names, they would be looked up in a directory
  // listing.
  EXPECT_EQ(share.root, L"\\\\server\\share\\");
  EXPECT_EQ(share.names, (std::vector<std::wstring>{L"BBS", L"TOPTEN.ANS"}));
  EXPECT_EQ(partsOf(L"C:\\").root, L"C:\\");
  EXPECT_TRUE(partsOf(L"C:\\").names.empty());
  const std::wstring start = L"C:\\BBS";
  // The start matches in any letter case, and what is shown keeps the letters of the full path.
  EXPECT_EQ(shownFrom(start, L"c:\\bbs\\users\\BOB.DAT"), "users\\BOB.DAT");
  EXPECT_EQ(shownFrom(start, L"C:\\BBS"), ".");
  // Sharing the start's first characters is not lying in it.
  EXPECT_EQ(shownFrom(start, L"C:\\BBSX\\BOB.DAT"), "C:\\BBSX\\BOB.DAT");
  // The start ends in a separator here, so cutting one character more would show "FILES".
  EXPECT_EQ(shownFrom(L"C:\\", L"C:\\GFILES"), "GFILES");
}

TEST(DeviceNameTest, EveryDosDeviceIsKnownWhateverItsExtensionAndLetterCase) {
  // The near misses each break one rule: "COM0" the digits, "COM10" and "LPT" the length,
  // "CONFIG.SYS" and "XCON" the match of the whole stem. "nul .ans" is a device once its blank is
  // cut.
  const struct {
    const char* name;
    const char* device;  // none for a file
  } cases[] = {
      {"COM1", "COM1"},   {"com9.ans", "COM9"}, {"Lpt1.Txt", "LPT1"},    {"CON", "CON"},
      {"prn.asc", "PRN"}, {"aux", "AUX"},       {"NUL", "NUL"},          {"nul .ans", "NUL"},
      {"COM0", nullptr},  {"COM10", nullptr},   {"CONFIG.SYS", nullptr}, {"TOPTEN.ANS", nullptr},
      {"LPT", nullptr},   {"XCON", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> device = deviceOfName(c.name);
    if (c.device == nullptr) {
      EXPECT_FALSE(device) << c.name;
    } else {
      // A device that was not recognized compares as "none", so the row fails with a readable
      // message.
      EXPECT_EQ(device.value_or("none"), c.device) << c.name;
    }
  }
}

}  // namespace
}  // namespace tobulletin
