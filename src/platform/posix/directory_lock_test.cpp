/*
 * Checks DirectoryLock with two descriptors of one directory: the handle the lock is given, and a
 * separately opened one that plays the other run. As flock ties a lock to the open file
 * description, the two compete although they share a process. The tests cover the lock's lifetime,
 * a wait that runs out, and a directory that cannot be read.
 */
#include "platform/posix/directory_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/run_failure.h"
#include "platform/posix/linux_only.h"
#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

class DirectoryLockTest : public testing::CurrentScratchDirectory {
 protected:
  void SetUp() override {
    // The base goes first, since the relative names below must resolve inside the scratch
    // directory.
    CurrentScratchDirectory::SetUp();
    fs::create_directory("gfiles");
    walked = FileDescriptor(open("gfiles", linuxOnly::kDirectoryHandle));  // as a walk holds it
    other = FileDescriptor(open("gfiles", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(walked.valid() && other.valid());
  }
  /// Whether another run could take the lock on gfiles now.
  bool otherCanLock() const {
    // Takes the lock without waiting and gives it straight back, so that asking changes nothing.
    // It tells nothing while `other` itself holds the lock: flock would succeed again on the same
    // description, and the unlock would then drop it.
    if (flock(other.get(), LOCK_EX | LOCK_NB) != 0) return false;
    flock(other.get(), LOCK_UN);
    return true;
  }

  FileDescriptor walked;
  FileDescriptor other;
};

TEST_F(DirectoryLockTest, LocksTheDirectoryItselfUntilItGoes) {
  {
    const DirectoryLock lock(walked.get());
    EXPECT_FALSE(otherCanLock());
  }
  EXPECT_TRUE(otherCanLock());
  // A default-made iterator is the end iterator, so equality means the directory is empty.
  EXPECT_EQ(fs::directory_iterator("gfiles"), fs::directory_iterator());  // no lock file in it
}

TEST_F(DirectoryLockTest, ARunThatMustWaitSaysSoOnceAndGivesUpNamingTheDirectory) {
  // This process may write to gfiles, so its lock counts as a writer's and DirectoryLock has to
  // wait for it.
  ASSERT_EQ(flock(other.get(), LOCK_EX), 0);
  const std::string directory = "directory " + (root_ / "gfiles").string();
  ::testing::internal::CaptureStderr();
  try {
    const DirectoryLock second(walked.get(), std::chrono::milliseconds(1100));
    ::testing::internal::GetCapturedStderr();
    FAIL() << "a held lock was taken";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.what(), "another run that writes into " + directory +
                                  " still holds its lock after 2 seconds; it may be stuck, or "
                                  "still at work");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tobulletin: waiting for another run that writes into " + directory + " to end\n");
}

TEST_F(DirectoryLockTest, ADirectoryTheRunMayWriteButNotReadIsWrittenUnlocked) {
  // Mode 0300 leaves write and search but no read, so opening "." to read fails with EACCES and
  // the constructor returns without a lock.
  fs::permissions("gfiles", fs::perms(0300));
  // Root reads every directory; the account a root run works as does not.
  const struct passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  // Only the effective user changes, which lets seteuid(0) bring root back below. The group id of
  // -1 leaves the group as it is.
  if (nobody) {
    ASSERT_EQ(chown(root_.c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chown("gfiles", nobody->pw_uid, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(seteuid(nobody->pw_uid), 0);
  }
  EXPECT_NO_THROW({ const DirectoryLock lock(walked.get()); });
  if (nobody) {
    // The effective user belongs to the whole process, so root must be back before later tests
    // run.
    ASSERT_EQ(seteuid(0), 0);
  }
  fs::permissions("gfiles", fs::perms(0700));
  EXPECT_TRUE(otherCanLock());
}

}  // namespace
}  // namespace tobulletin
