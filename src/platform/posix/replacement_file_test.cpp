/*
 * Checks the naming, holding and sweeping of temporary files against a real scratch directory,
 * with the test itself playing the other run. The fixture keeps a descriptor of that directory,
 * through which the sweep and the holds reach names, while the files are laid out and listed by
 * path.
 */
#include "platform/posix/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryName, IsShortAndOfItsOwnPattern) {
  const std::string name = newTemporaryName();
  EXPECT_EQ(name.size(), 18u);
  EXPECT_TRUE(isTemporaryName(name));
  EXPECT_NE(newTemporaryName(), name);
  // The prefix takes 12 characters and the suffix 6, which makes 18. Each of these breaks one
  // part: no suffix, five characters, seven, a dash, no leading dot, another prefix.
  for (const char* other : {".tobulletin.", ".tobulletin.abc12", ".tobulletin.abc1234",
                            ".tobulletin.ab-123", "tobulletin.abc123", ".TOPTEN.ANS.abc123"})
    EXPECT_FALSE(isTemporaryName(other)) << other;
}

/// A fresh current directory, open as `directory`.
class TemporaryDirectory : public testing::CurrentScratchDirectory {
 protected:
  void SetUp() override {
    CurrentScratchDirectory::SetUp();
    // O_PATH gives a handle for the *at calls that cannot itself be read, so a sweep has to list
    // the directory through another descriptor.
    directory = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  void TearDown() override {
    close(directory);
    CurrentScratchDirectory::TearDown();
  }
  std::set<std::string> names() const {
    std::set<std::string> left;
    for (const auto& item : fs::directory_iterator(root_)) left.insert(item.path().filename());
    return left;
  }

  int directory = -1;
};

TEST_F(TemporaryDirectory, OnlyRegularTemporariesThatNoOneHoldsAreRemovedAtAnyAge) {
  for (const char* name : {".tobulletin.Old000", ".tobulletin.New000", ".tobulletin.Held00",
                           ".tobulletin.Ab3x9", "TOPTEN.ANS", "notes"})
    std::ofstream(root_ / name) << "x";
  const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(root_ / ".tobulletin.Old000", twoHoursAgo);
  fs::last_write_time(root_ / "TOPTEN.ANS", twoHoursAgo);
  // O_NOFOLLOW makes the sweep's open fail on the link, so neither it nor notes is touched.
  fs::create_symlink("notes", root_ / ".tobulletin.link00");
  // O_NONBLOCK lets the sweep open a FIFO without waiting for a writer; the regular-file check
  // then spares it.
  ASSERT_EQ(mkfifo((root_ / ".tobulletin.fifo00").c_str(), 0600), 0);
  // Another run's replacement at work, young or old: its descriptor holds it.
  const int held = open((root_ / ".tobulletin.Held00").c_str(), O_WRONLY | O_CLOEXEC);
  // An flock belongs to the open file description, so the sweep's own open conflicts with it even
  // within one process.
  holdInUse(held);
  fs::last_write_time(root_ / ".tobulletin.Held00", twoHoursAgo);

  removeAbandonedTemporaries(directory);
  // Closing ends the hold, so it must follow the sweep.
  close(held);
  EXPECT_EQ(names(),
            (std::set<std::string>{".tobulletin.Held00", ".tobulletin.Ab3x9", ".tobulletin.fifo00",
                                   ".tobulletin.link00", "TOPTEN.ANS", "notes"}));
}

TEST_F(TemporaryDirectory, AHoldOnANameThatWasRemovedOrReplacedFails) {
  const std::string name = ".tobulletin.Race00";
  const auto create = [&] {
    return openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  };
  const int made = create();
  EXPECT_TRUE(holdNamedInUse(directory, name, made));
  ASSERT_EQ(unlinkat(directory, name.c_str(), 0), 0);  // a clean-up struck before the hold
  // The lock is still held here; the missing name alone makes this false.
  EXPECT_FALSE(holdNamedInUse(directory, name, made));
  const int other = create();  // and another file took the name
  // While made stays open its inode cannot be reused, so the two files' keys differ.
  EXPECT_FALSE(holdNamedInUse(directory, name, made));
  close(other);
  close(made);
}

}  // namespace
}  // namespace tobulletin
