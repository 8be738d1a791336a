#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/stops/deadline_cause.h"
#include "platform/stops/stops.h"
#include "platform/windows/stop_guards.h"
#include "platform/windows/windows_environment.h"
#include "platform/windows/windows_interpreter.h"
#include "windows/child_process.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

using testing::childTask;
using testing::runChild;

constexpr wchar_t kCtrlCTask[] = L"Ctrl+C during a slow listing";
constexpr wchar_t kDeadlineTask[] = L"deadline during a slow listing";
constexpr char kTemporary[] = "bulletin.tmp";
constexpr char kSlowOutput[] = "slow.txt";  // held open by the slow listing while it runs

/// The run of a slow listing in the start directory, as a stop finds it: a temporary of the
/// run's own registered, and cmd.exe at work in its job. `meanwhile` is done while it works,
/// once it has begun to write.
void runSlowListing(const std::function<void()>& meanwhile) {
  std::ofstream(kTemporary) << "unfinished";
  const FileDeletedOnStop guard(std::filesystem::absolute(kTemporary).wstring());
  WindowsInterpreter().run({systemInterpreterPath(), InterpreterProgram::Kind::board},
                           {"/C", std::string("ping -n 120 127.0.0.1 >") + kSlowOutput}, [&] {
                             // Bounded, so that a listing that never writes still meets the stop.
                             for (int check = 0;
                                  check < 3000 && !std::filesystem::exists(kSlowOutput); ++check)
                               std::this_thread::sleep_for(std::chrono::milliseconds(20));
                             meanwhile();
                           });
}

TEST(WindowsStopsChild, CtrlC) {
  if (childTask() != kCtrlCTask) GTEST_SKIP() << "run by the test of the stop";
  stopCleanlyOnTermination("stopped-child");
  // The sysop's Ctrl+C, on the console the child has of its own.
  runSlowListing([] { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); });
  ADD_FAILURE() << "the listing ended unstopped";
}

TEST(WindowsStopsChild, Deadline) {
  if (childTask() != kDeadlineTask) GTEST_SKIP() << "run by the test of the deadline";
  stopAtDeadline(std::chrono::seconds(1));
  runSlowListing([] {});
  ADD_FAILURE() << "the listing ended before the deadline";
}

class WindowsStopsTest : public testing::ScratchDirectory {
 protected:
  /// True when a process still holds `name` open: none may then open it alone.
  static bool heldOpen(const char* name) {
    const HANDLE file = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
  }
};

TEST_F(WindowsStopsTest, CtrlCRemovesTheTemporaryEndsTheListingAndEndsWithTheCtrlCStatus) {
  const auto end = runChild(kCtrlCTask, L"--gtest_filter=WindowsStopsChild.CtrlC", "child.txt");
  EXPECT_EQ(end.status, STATUS_CONTROL_C_EXIT) << end.errors;
  EXPECT_TRUE(end.errors.ends_with("stopped-child: stopped by Ctrl+C\n")) << end.errors;
  EXPECT_FALSE(std::filesystem::exists(kTemporary));
  EXPECT_FALSE(heldOpen(kSlowOutput)) << "cmd.exe or ping still runs";
}

TEST_F(WindowsStopsTest, TheDeadlineRemovesTheTemporaryEndsTheListingAndFailsWithItsCause) {
  const auto end =
      runChild(kDeadlineTask, L"--gtest_filter=WindowsStopsChild.Deadline", "child.txt");
  EXPECT_EQ(end.status, 1u) << end.errors;
  EXPECT_TRUE(end.errors.ends_with("tobulletin: " + deadlineCause(std::chrono::seconds(1)) + "\n"))
      << end.errors;
  EXPECT_FALSE(std::filesystem::exists(kTemporary));
  EXPECT_FALSE(heldOpen(kSlowOutput)) << "cmd.exe or ping still runs";
}

}  // namespace
}  // namespace tobulletin
