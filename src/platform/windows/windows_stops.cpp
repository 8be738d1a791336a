#include <windows.h>

#include <string>

#include "base/program_name.h"
#include "platform/stops/deadline_cause.h"
#include "platform/stops/stops.h"
#include "platform/windows/console_output.h"
#include "platform/windows/stop_guards.h"

namespace tobulletin {
namespace {

// The lines a stop writes, made when it is armed, for its thread to write as they are.
std::string ctrlCLine;
std::string ctrlBreakLine;
std::string closeLine;
std::string deadlineLine;

/// Undoes what the guards hold, tells why on standard error and ends the process with
/// `status`. Another stop that comes meanwhile waits on the guards' lock until the end.
void stopWith(const std::string& line, UINT status) {
  undoEveryGuard();
  writeText(GetStdHandle(STD_ERROR_HANDLE), line);
  // At once, as _exit ends a process: the run's own thread may hold any lock of the C runtime.
  TerminateProcess(GetCurrentProcess(), status);
}

/// The console's control handler, on a thread of its own. A console program gets no logoff or
/// shutdown event; a Ctrl+C that was ignored when the process started never reaches it.
BOOL WINAPI stopOnControl(DWORD event) {
  const std::string* line = event == CTRL_C_EVENT       ? &ctrlCLine
                            : event == CTRL_BREAK_EVENT ? &ctrlBreakLine
                            : event == CTRL_CLOSE_EVENT ? &closeLine
                                                        : nullptr;
  if (line == nullptr) return FALSE;
  stopWith(*line, STATUS_CONTROL_C_EXIT);
  return TRUE;
}

void CALLBACK stopAtTheDeadline(void*, BOOLEAN) {
  stopWith(deadlineLine, 1);
}

}  // namespace

void failWritesOverTheSizeLimit() {
  // Nothing to do: on Windows such a write fails with an error, as any write does.
}

void failWritesToAClosedPipe() {
  // Nothing to do: on Windows a write to a pipe nobody reads fails with an error.
}

void stopCleanlyOnTermination(const char* program) {
  ctrlCLine = causeLine("stopped by Ctrl+C", program) + "\n";
  ctrlBreakLine = causeLine("stopped by Ctrl+Break", program) + "\n";
  closeLine = causeLine("stopped by closing the console", program) + "\n";
  SetConsoleCtrlHandler(stopOnControl, TRUE);
}

void stopAtDeadline(std::chrono::seconds limit) {
  if (limit.count() <= 0) return;
  deadlineLine = causeLine(deadlineCause(limit)) + "\n";
  HANDLE timer = nullptr;
  // Kept for the rest of the process: the timer of the process's own, which no child inherits.
  CreateTimerQueueTimer(&timer, nullptr, stopAtTheDeadline, nullptr,
                        static_cast<DWORD>(std::chrono::milliseconds(limit).count()), 0,
                        WT_EXECUTEONLYONCE);
}

}  // namespace tobulletin
