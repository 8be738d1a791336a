/*
 * Runs BoardLock against real files in a scratch directory that is the current one, because the
 * lock's name is relative. The tests cover the file it makes and leaves behind, the wait for a
 * lock already held, and the refusal of unsuitable files under its name. Messages are compared
 * whole, so a change of wording in the lock code must be made here too.
 */
#include "platform/posix/board_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/run_failure.h"
#include "platform/user_database.h"
#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

using BoardLockTest = testing::CurrentScratchDirectory;

TEST_F(BoardLockTest, IsAFileOnlyItsOwnerMayOpenAndOutlivesTheRun) {
  // With a mask of 077 even a request for mode 0666 would come out as 0600, so the mask is cleared
  // while the file is made.
  const mode_t mask = umask(0);
  { const BoardLock lock; }
  umask(mask);
  struct stat status;
  ASSERT_EQ(lstat(kBoardLockName, &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  const BoardLock again;  // the file that is there serves the next run
}

TEST_F(BoardLockTest, ARunThatMustWaitSaysSoOnceAndGivesUp) {
  // Two locks in one process still conflict, since each BoardLock opens the file for itself and
  // the lock belongs to that opening.
  const BoardLock first;
  ::testing::internal::CaptureStderr();
  try {
    // The message must tell these 1100 ms as 2 seconds, rounded up.
    const BoardLock second(std::chrono::milliseconds(1100));
    ::testing::internal::GetCapturedStderr();
    FAIL() << "a held lock was taken";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "another run on this board still holds its lock .tobulletin.lock after 2 "
                 "seconds; it may be stuck, or still at work");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tobulletin: waiting for another run on this board to end\n");
}

TEST_F(BoardLockTest, RefusesWhatIsPlantedUnderItsName) {
  const std::string mine = userName(geteuid());
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string cause;
  } cases[] = {
      {"a file others may open",
       [] {
         // The unnamed stream closes at once and leaves an empty file. Its mode is then set
         // outright, whatever the umask: 0644 & 077 is 044, not zero, so the file is refused
         // although its owner is right.
         std::ofstream{kBoardLockName};
         fs::permissions(kBoardLockName, fs::perms(0644));
       },
       "board lock .tobulletin.lock (owner " + mine + ", mode 0644) is not private to " + mine +
           ", and any account that can open it can hold every run back: remove it (rm " +
           (fs::current_path() / kBoardLockName).string() +
           "), and the next run makes it anew, mode 0600"},
      {"a link", [] { fs::create_symlink("elsewhere", kBoardLockName); },
       "cannot open board lock .tobulletin.lock: Too many levels of symbolic links"},
      {"a FIFO", [] { ASSERT_EQ(mkfifo(kBoardLockName, 0600), 0); },
       "cannot open board lock .tobulletin.lock: not a regular file"},
      {"a directory", [] { fs::create_directory(kBoardLockName); },
       "cannot open board lock .tobulletin.lock: Is a directory"},
  };
  for (const auto& c : cases) {
    c.plant();
    try {
      const BoardLock lock;
      ADD_FAILURE() << c.what << " was taken for the lock";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.what(), c.cause) << c.what;
    }
    // Clears the name for the next case; for the link this removes the link itself, not its
    // target.
    fs::remove(kBoardLockName);
    // The link dangles, so an open that followed it with O_CREAT would have made this file.
    EXPECT_FALSE(fs::exists("elsewhere")) << c.what;
  }
}

}  // namespace
}  // namespace tobulletin
