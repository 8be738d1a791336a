#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/run_failure.h"
#include "platform/windows/board_lock.h"
#include "platform/windows/directory_lock.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

using namespace std::chrono_literals;

using WindowsLocksTest = testing::ScratchDirectory;

TEST_F(WindowsLocksTest, ASecondBoardLockWaitsThenFailsAndTheSweepRunsUnderTheFirst) {
  std::ofstream(".tobulletin.Zz0099", std::ios::binary) << "left by a killed run";
  const WindowsBoardLock first(0ms);
  EXPECT_FALSE(std::filesystem::exists(".tobulletin.Zz0099"));
  EXPECT_TRUE(std::filesystem::exists(".tobulletin.lock"));
  try {
    const WindowsBoardLock second(200ms);
    ADD_FAILURE() << "the board was locked twice";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "another run on this board still holds its lock .tobulletin.lock after 1 "
                 "seconds; it may be stuck, or still at work");
  }
}

TEST_F(WindowsLocksTest, ADirectoryIsLockedForOneRunAtATimeAndFreeAfter) {
  const FileKey key{0x1234, 0xabcdef};
  auto lockElsewhere = [&key] {
    std::string failed;
    std::thread([&] {
      try {
        const WindowsDirectoryLock other(key, "directory C:\\BBS\\GFILES", 200ms);
      } catch (const RunFailure& failure) {
        failed = failure.what();
      }
    }).join();
    return failed;
  };
  {
    const WindowsDirectoryLock held(key, "directory C:\\BBS\\GFILES", 0ms);
    EXPECT_EQ(lockElsewhere(),
              "another run that writes into directory C:\\BBS\\GFILES still holds its lock after "
              "1 seconds; it may be stuck, or still at work");
  }
  EXPECT_EQ(lockElsewhere(), "");
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

}  // namespace
}  // namespace tobulletin
