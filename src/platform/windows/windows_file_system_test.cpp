#include "platform/windows/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/run_failure.h"
#include "platform/windows/native_path.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

class WindowsFileSystemTest : public testing::ScratchDirectory {
 protected:
  static void put(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string readAll(SequentialFile& file) {
    std::string bytes;
    char buffer[512];
    while (const std::size_t got = file.read(buffer, sizeof buffer)) bytes.append(buffer, got);
    return bytes;
  }
  std::string here() const { return root_.string(); }
};

TEST_F(WindowsFileSystemTest, FindsEachNameInAnyLetterCaseAndShowsItAsOnDisk) {
  put("Board/users/kestrel.dat", "k");
  WindowsFileSystem files;
  const auto file =
      files.openSequential("BOARD/USERS\\KESTREL.DAT", "test file", FileOrigin::board);
  EXPECT_EQ(file->path(), "Board\\users\\kestrel.dat");
  EXPECT_EQ(readAll(*file), "k");
  files.changeDirectory("board/USERS");
  EXPECT_EQ(files.openPositioned("KESTREL.DAT", "player file")->path(),
            "Board\\users\\kestrel.dat");
  EXPECT_EQ(files.openPositioned("MISSING.DAT", "player file"), nullptr);
  files.returnToStart();
  EXPECT_EQ(fs::current_path(), root_);
}

TEST_F(WindowsFileSystemTest, ACauseNamesTheFileAsWrittenUntilFoundAndSaysWhereItLooked) {
  put("users/kestrel.dat", "k");
  fs::create_directory("GFILES");
  const struct {
    const char* what;
    std::function<void(WindowsFileSystem&)> fail;
    std::string cause;
  } cases[] = {
      {"a missing file",
       [](WindowsFileSystem& files) {
         files.openSequential("BULLETIN.CFG", "configuration file", FileOrigin::board);
       },
       "cannot open configuration file BULLETIN.CFG: file not found (error 2)"},
      {"a missing directory to enter",
       [](WindowsFileSystem& files) { files.changeDirectory("NOWHERE"); },
       "cannot enter directory NOWHERE in " + here() +
           ": file not found (error 2); a run starts in the game's directory, or in the one "
           "named with -C"},
      {"a missing file to remove, from the directory entered",
       [](WindowsFileSystem& files) {
         files.changeDirectory("USERS");
         files.removeFile("MARA.DAT", "player file", MissingFile::fails);
       },
       "cannot remove player file users\\MARA.DAT: file not found (error 2)"},
      {"a directory in place of a bulletin",
       [](WindowsFileSystem& files) {
         files.replaceFile("gfiles", "colour bulletin", NameLookup::anyLetterCase);
       },
       "cannot create colour bulletin GFILES: it is a directory"},
  };
  for (const auto& c : cases) {
    WindowsFileSystem files;
    try {
      c.fail(files);
      ADD_FAILURE() << c.what << " did not fail";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.what(), c.cause) << c.what;
    }
    files.returnToStart();
  }
}

TEST_F(WindowsFileSystemTest, ADeviceIsNeverWrittenButNulIsWrittenInPlace) {
  WindowsFileSystem files;
  for (const char* device : {"COM1", "gfiles/com1.ans", "LPT9.TXT", "con", "Aux.Ans", "prn"}) {
    const std::string shown = fs::path(device).filename().string();
    for (const auto& attempt : std::initializer_list<std::function<void()>>{
             [&] {
               files.identifyReplacement(device, "colour bulletin", NameLookup::anyLetterCase);
             },
             [&] { files.replaceFile(device, "colour bulletin", NameLookup::anyLetterCase); }}) {
      try {
        attempt();
        ADD_FAILURE() << device << " was taken";
      } catch (const RunFailure& failure) {
        const std::string what = failure.what();
        EXPECT_TRUE(what.starts_with("cannot create colour bulletin ")) << what;
        EXPECT_NE(what.find(": it is a device ("), std::string::npos) << what;
        EXPECT_TRUE(
            what.ends_with("), which the run never opens to write in place: name a file "
                           "for it, or NUL to write none"))
            << what;
      }
    }
  }
  for (const char* nul : {"NUL", "nul.ans"}) {
    EXPECT_TRUE(
        files.identifyReplacement(nul, "plain bulletin", NameLookup::anyLetterCase).inPlace);
    auto written = files.replaceFile(nul, "plain bulletin", NameLookup::anyLetterCase);
    written->write("gone");
    written->commit();
  }
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(WindowsFileSystemTest, APathOfMoreThan260CharactersIsReplacedAndRead) {
  std::string path;
  while (path.size() < 300) path += std::string(40, 'd') + "/";
  ASSERT_TRUE(CreateDirectoryW(longPathOf(fullPathOf(path.substr(0, 41))).c_str(), nullptr));
  for (std::size_t end = 82; end <= path.size(); end += 41)
    ASSERT_TRUE(CreateDirectoryW(longPathOf(fullPathOf(path.substr(0, end))).c_str(), nullptr));
  path += "TOPTEN.ANS";
  WindowsFileSystem files;
  EXPECT_FALSE(
      files.identifyReplacement(path, "colour bulletin", NameLookup::anyLetterCase).exists);
  for (const char* bytes : {"first", "second"}) {
    auto bulletin = files.replaceFile(path, "colour bulletin", NameLookup::anyLetterCase);
    bulletin->write(bytes);
    bulletin->commit();
    EXPECT_EQ(readAll(*files.openSequential(path, "colour bulletin", FileOrigin::board)), bytes);
  }
  EXPECT_TRUE(files.identifyReplacement(path, "colour bulletin", NameLookup::anyLetterCase).exists);
}

TEST_F(WindowsFileSystemTest, AReadOnlyBulletinIsNamedAsReadOnly) {
  put("TOPTEN.ANS", "old");
  ASSERT_TRUE(SetFileAttributesW(L"TOPTEN.ANS", FILE_ATTRIBUTE_READONLY));
  WindowsFileSystem files;
  const std::string cause =
      "cannot replace colour bulletin TOPTEN.ANS: it is read-only: clear "
      "that (attrib -R " +
      here() + "\\TOPTEN.ANS)";
  EXPECT_EQ(files.identifyReplacement("topten.ans", "colour bulletin", NameLookup::anyLetterCase)
                .cannotWrite,
            cause);
  auto bulletin = files.replaceFile("topten.ans", "colour bulletin", NameLookup::anyLetterCase);
  bulletin->write("new");
  try {
    bulletin->commit();
    ADD_FAILURE() << "a read-only bulletin was replaced";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.what(), cause);
  }
  SetFileAttributesW(L"TOPTEN.ANS", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(readAll(*files.openSequential("TOPTEN.ANS", "colour bulletin", FileOrigin::board)),
            "old");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(WindowsFileSystemTest, AnOutputDirectoryBeyondTheStartIsClearedOfWhatKilledRunsLeft) {
  put("gfiles/.tobulletin.Q1w2E3", "left by a killed run");
  put(".tobulletin.R4t5Y6", "the board's lock clears this one");
  WindowsFileSystem files;
  const auto lock =
      files.lockDirectoryOf("GFILES/TOPTEN.ANS", "colour bulletin", NameLookup::anyLetterCase);
  auto bulletin =
      files.replaceFile("GFILES/TOPTEN.ANS", "colour bulletin", NameLookup::anyLetterCase);
  bulletin->write("new");
  bulletin->commit();
  EXPECT_FALSE(fs::exists("gfiles/.tobulletin.Q1w2E3"));
  EXPECT_TRUE(fs::exists(".tobulletin.R4t5Y6"));
  EXPECT_EQ(
      readAll(*files.openSequential("gfiles/topten.ans", "colour bulletin", FileOrigin::board)),
      "new");
}

}  // namespace
}  // namespace tobulletin
