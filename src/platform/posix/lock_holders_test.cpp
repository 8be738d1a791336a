/*
 * Checks the lock search at three levels. The first two tests feed made-up /proc/locks lines and
 * status texts to the parsers, so they need no real accounts or locks. The last takes a real flock
 * in a scratch directory and expects the search to find it through /proc, and to find nothing on a
 * directory beside it.
 */
#include "platform/posix/lock_holders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/sysmacros.h>

#include <optional>
#include <string>

#include "platform/posix/file_descriptor.h"
#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

/// The lines of /proc/PID/status that tell a process's accounts.
std::string statusOf(int user, int group, const std::string& groups = "") {
  const std::string u = std::to_string(user);
  const std::string g = std::to_string(group);
  // All four ids of a line are alike, so these cases do not show which of the four is read.
  return "Name:\tflock\nUid:\t" + u + "\t" + u + "\t" + u + "\t" + u + "\nGid:\t" + g + "\t" + g +
         "\t" + g + "\t" + g + "\nGroups:\t" + groups + "\n";
}

TEST(LockHolders, AFlockIsHeldOnlyByTheHolderOfTheFileOnItsLine) {
  const dev_t device = makedev(0x08, 0x1f);  // /proc/locks writes major and minor in hex
  const struct {
    const char* line;
    std::optional<pid_t> holder;
  } cases[] = {
      {"1: FLOCK  ADVISORY  WRITE 4242 08:1f:1234 0 EOF", 4242},
      {"1: FLOCK  ADVISORY  WRITE 4242 08:1f:1235 0 EOF", std::nullopt},     // another inode
      {"1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF", std::nullopt},     // another device
      {"1: POSIX  ADVISORY  WRITE 4242 08:1f:1234 0 EOF", std::nullopt},     // no flock
      {"1: -> FLOCK  ADVISORY  WRITE 4243 08:1f:1234 0 EOF", std::nullopt},  // waits for it
      {"1: FLOCK  ADVISORY  WRITE -1 08:1f:1234 0 EOF", std::nullopt},       // no process
      {"", std::nullopt},
  };
  // The inode asked for stays 1234 with device 08:1f, so each line that differs from the first in
  // one point shows that this point alone rules it out.
  for (const auto& c : cases) EXPECT_EQ(flockHolderOf(c.line, device, 1234), c.holder) << c.line;
}

TEST(LockHolders, AHolderMayWriteTheDirectoryByTheBitsThatApplyToIt) {
  // Owner 1000 and group 100 stay fixed for all cases; only the mode and the process's accounts
  // vary.
  struct stat directory {};
  directory.st_uid = 1000;
  directory.st_gid = 100;
  const struct {
    const char* who;
    mode_t mode;
    std::string status;
    bool mayWrite;
  } cases[] = {
      {"root", 0555, statusOf(0, 0), true},
      {"the owner", 0755, statusOf(1000, 1000), true},
      {"the owner, where only the group may write", 0575, statusOf(1000, 100), false},
      {"a member by its effective group", 0775, statusOf(1001, 100), true},
      {"a member by a supplementary group", 0775, statusOf(1001, 1001, "24 100 "), true},
      {"a member, where only others may write", 0757, statusOf(1001, 100), false},
      {"another account", 0755, statusOf(65534, 65534), false},
      {"another account, where all may write", 0777, statusOf(65534, 65534), true},
      {"a status without accounts", 0777, "Name:\tgone\n", false},
  };
  for (const auto& c : cases) {
    // The mode bits are set per case: 0757 gives the group r-x and others rwx, so a member of
    // group 100 is refused where a stranger would be let in.
    directory.st_mode = S_IFDIR | c.mode;
    EXPECT_EQ(statusMayWrite(c.status, directory), c.mayWrite) << c.who;
  }
}

using LockHoldersOnDisk = testing::CurrentScratchDirectory;

TEST_F(LockHoldersOnDisk, FindsTheRunsOwnLockOnADirectoryAndNoneOnAnother) {
  ASSERT_EQ(mkdir("held", 0755), 0);
  ASSERT_EQ(mkdir("free", 0755), 0);
  const FileDescriptor held(open("held", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A shared lock is enough, since the search does not look at the access word. `held` must stay
  // open until the checks are done, because closing it would release the lock.
  ASSERT_EQ(flock(held.get(), LOCK_SH), 0);
  struct stat status;
  ASSERT_EQ(stat("held", &status), 0);
  // Only the copy in memory changes; the directory on disk keeps its mode.
  status.st_mode = S_IFDIR | 0777;  // anyone may write it, so this process's lock counts
  EXPECT_TRUE(writerHoldsLockOn(status));
  ASSERT_EQ(stat("free", &status), 0);
  status.st_mode = S_IFDIR | 0777;
  // This also needs a readable /proc/locks, since without one the answer would be true for every
  // directory.
  EXPECT_FALSE(writerHoldsLockOn(status));
}

}  // namespace
}  // namespace tobulletin
