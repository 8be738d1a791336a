#include "platform/posix/stop_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

using StopSignalsTest = testing::CurrentScratchDirectory;

/// Files a stop must remove: more than a handful, one of them deep enough that its name runs
/// past any single directory entry's limit, and one given up before the stop, which stays.
TEST_F(StopSignalsTest, AStopRemovesEveryGuardedFileWhateverItsNameAndDiesOfTheSignal) {
  std::string deep = "d";
  for (int level = 0; level < 40; ++level) deep += "/level-of-a-deep-path";
  fs::create_directories(deep);
  std::vector<std::string> guarded{deep + "/deep.tmp"};
  for (int n = 0; n < 12; ++n) guarded.push_back("guarded" + std::to_string(n) + ".tmp");
  ASSERT_GT(guarded.front().size(), 512u);
  for (const std::string& name : guarded) std::ofstream(name) << "x";
  std::ofstream("released.tmp") << "x";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    stopCleanlyOnTermination("stop test");
    std::list<FileRemovedOnStop> guards;
    for (const std::string& name : guarded) guards.emplace_back(AT_FDCWD, name);
    { const FileRemovedOnStop released(AT_FDCWD, "released.tmp"); }
    raise(SIGTERM);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  for (const std::string& name : guarded) EXPECT_FALSE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::exists("released.tmp"));
}

}  // namespace
}  // namespace tobulletin
