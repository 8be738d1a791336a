/*
 * Tests the form of temporary names, and which files of a directory a clean-up takes away. The
 * clean-up tests fill a fresh directory of their own, run the clean-up on an open handle of it,
 * and compare the whole set of names left, so that a file removed by mistake shows as well as one
 * left behind.
 */
#include "platform/files/temporary_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryName, IsShortAndOfItsOwnPattern) {
  const std::string name = newTemporaryName();
  // The prefix ".tobulletin." has 12 characters, and 6 random ones follow.
  EXPECT_EQ(name.size(), 18u);
  EXPECT_TRUE(isTemporaryName(name));
  EXPECT_NE(newTemporaryName(), name);
  // In turn: no random part, five characters, seven, one outside the alphabet, no leading dot, and
  // another prefix.
  for (const char* other : {".tobulletin.", ".tobulletin.abc12", ".tobulletin.abc1234",
                            ".tobulletin.ab-123", "tobulletin.abc123", ".TOPTEN.ANS.abc123"})
    EXPECT_FALSE(isTemporaryName(other)) << other;
}

TEST(TemporaryName, StaleTemporariesAreRemovedAndNothingElse) {
  std::string pattern = (fs::temp_directory_path() / "stale.XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so pattern holds the real path from here on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  for (const char* name : {".tobulletin.Ab3x9Z", ".tobulletin.Ab3x9", "TOPTEN.ANS", "notes"})
    std::ofstream(root / name) << "x";
  fs::create_symlink("notes", root / ".tobulletin.link00");
  const int directory = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  removeStaleTemporaries(directory);
  close(directory);
  std::set<std::string> left;
  for (const auto& item : fs::directory_iterator(root)) left.insert(item.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{".tobulletin.Ab3x9", "TOPTEN.ANS", "notes"}));
  fs::remove_all(root);
}

TEST(TemporaryName, BeyondTheLockOnlyTemporariesUntouchedForAnHourAreRemoved) {
  std::string pattern = (fs::temp_directory_path() / "old.XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  for (const char* name : {".tobulletin.Old000", ".tobulletin.New000", "TOPTEN.ANS"})
    std::ofstream(root / name) << "x";
  const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(root / ".tobulletin.Old000", twoHoursAgo);
  // As old as the temporary, so that its survival shows that age alone condemns no file.
  fs::last_write_time(root / "TOPTEN.ANS", twoHoursAgo);
  const int directory = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  removeOldTemporaries(directory);
  close(directory);
  std::set<std::string> left;
  for (const auto& item : fs::directory_iterator(root)) left.insert(item.path().filename());
  // A younger one may be another board's run writing into the same directory right now.
  EXPECT_EQ(left, (std::set<std::string>{".tobulletin.New000", "TOPTEN.ANS"}));
  fs::remove_all(root);
}

}  // namespace
}  // namespace tobulletin
