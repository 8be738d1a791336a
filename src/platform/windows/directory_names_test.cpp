/*
 * Checks the matching rules on an index packed by hand, then the second listing on a real scratch
 * directory that gains a file between two lookups.
 */
#include "platform/windows/directory_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/windows/native_path.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

// The string's length is given because it holds NULs, at which a plain literal would end: 12 + 12
// + 9 + 12 + 7 = 52 bytes, each name counted with its NUL.
TEST(NameMatchTest, FindsTheOneNameOfAnyLetterCaseAndNamesEachTwin) {
  // Twins, as a Linux directory under Wine holds them, which Windows itself cannot make.
  const NameIndex names(
      std::string("kestrel.dat\0KESTREL.DAT\0Mara.Dat\0Kestrel.Dat\0\xc3\x89.DAT\0", 52), 1);
  // Twins are expected in byte order, where capitals come before small letters.
  const struct {
    const char* wanted;
    NameMatch expected;
  } cases[] = {
      {"MARA.DAT", {"Mara.Dat", true, {}}},
      {"mara.dat", {"Mara.Dat", true, {}}},
      {"MISSING.DAT", {"MISSING.DAT", false, {}}},
      {"kestrel.DAT", {"kestrel.DAT", false, {"KESTREL.DAT", "Kestrel.Dat", "kestrel.dat"}}},
      // Only the ASCII letters fold, as on the board's own system.
      {"\xc3\x89.dat", {"\xc3\x89.DAT", true, {}}},
      {"\xc3\xa9.DAT", {"\xc3\xa9.DAT", false, {}}},
  };
  for (const auto& c : cases) {
    const NameMatch match = matchOf(names, c.wanted);
    EXPECT_EQ(match.name, c.expected.name) << c.wanted;
    EXPECT_EQ(match.found, c.expected.found) << c.wanted;
    EXPECT_EQ(match.several, c.expected.several) << c.wanted;
  }
}

using DirectoryNamesTest = testing::ScratchDirectory;

TEST_F(DirectoryNamesTest, ANameMadeAfterTheDirectoryWasReadIsFound) {
  std::ofstream("BULLETIN.CFG") << "c";
  DirectoryNames names;
  const std::wstring here = fullPathOf(".");
  // This lookup fills the kept index before the second file exists; without it, the next one would
  // read the directory for the first time and prove nothing.
  EXPECT_TRUE(names.lookUp(here, "bulletin.cfg").found);
  std::ofstream("UserList.Txt") << "listing";
  const NameMatch made = names.lookUp(here, "USERLIST.TXT");
  EXPECT_TRUE(made.found);
  EXPECT_EQ(made.name, "UserList.Txt");
}

}  // namespace
}  // namespace tobulletin
