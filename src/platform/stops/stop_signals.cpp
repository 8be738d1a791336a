#include "platform/stops/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace tobulletin {
namespace {

// The child and the terminal's modes live in fixed storage that the handler reads. Each guard
// fills it and then publishes it with a release store; the handler reads the flag with acquire,
// so it never sees half the modes. The files to remove are a list of their guards, changed only
// while the stop signals are held, so the handler always finds it whole. Only the main flow of
// the program writes them.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

FileRemovedOnStop* guardedFiles = nullptr;

std::atomic<pid_t> guardedChild{0};

std::atomic<bool> terminalGuarded{false};
int terminal = -1;
termios terminalModes{};

// How long a child asked to stop may take before it is killed: a stop must never hang on a
// child that ignores SIGTERM.
constexpr int kChildChecks = 200;
constexpr int kChildCheckMilliseconds = 10;  // so 2 seconds in all

struct StopSignal {
  int number;
  const char* name;
};
constexpr StopSignal kStopSignals[] = {
    {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

const char* programName = "";

sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const StopSignal& stop : kStopSignals) sigaddset(&set, stop.number);
  return set;
}

// Everything from here to the handler runs inside it: only calls from signal-safety(7).

/// Asks `child` to stop, kills it when it has not within the grace time, and reaps it.
void endChild(pid_t child) {
  kill(child, SIGTERM);
  for (int check = 0; check < kChildChecks; ++check) {
    const pid_t ended = waitpid(child, nullptr, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    poll(nullptr, 0, kChildCheckMilliseconds);
  }
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void undoGuarded() {
  if (terminalGuarded.load(std::memory_order_acquire)) tcsetattr(terminal, TCSANOW, &terminalModes);
  if (const pid_t child = guardedChild.load(std::memory_order_acquire); child > 0) endChild(child);
  FileRemovedOnStop::removeAllGuarded();
}

/// Appends `text` to the line at `used`, as far as it fits.
void append(char* line, std::size_t size, std::size_t& used, const char* text) {
  while (*text != '\0' && used < size) line[used++] = *text++;
}

void tellStop(int number) {
  const char* name = "a signal";
  for (const StopSignal& stop : kStopSignals) {
    if (stop.number == number) name = stop.name;
  }
  char line[128];
  std::size_t used = 0;
  append(line, sizeof line - 1, used, programName);
  append(line, sizeof line - 1, used, ": stopped by ");
  append(line, sizeof line - 1, used, name);
  line[used++] = '\n';
  if (write(STDERR_FILENO, line, used) < 0) {
    // Nowhere left to tell: the wait status still does.
  }
}

/// Ends the process by `number` itself, as it would have ended without a handler.
[[noreturn]] void dieOf(int number) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(number, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
  _exit(128 + number);  // not reached: a stop signal's default action ends the process
}

void stopNow(int number) {
  undoGuarded();
  tellStop(number);
  dieOf(number);
}

}  // namespace

void FileRemovedOnStop::removeAllGuarded() {
  for (const FileRemovedOnStop* file = guardedFiles; file != nullptr; file = file->next_)
    unlinkat(file->directory_, file->name_.c_str(), 0);
}

void failWritesOverTheSizeLimit() {
  signal(SIGXFSZ, SIG_IGN);
}

void stopCleanlyOnTermination(const char* program) {
  programName = program;
  struct sigaction action {};
  action.sa_handler = stopNow;
  action.sa_mask = stopSignalSet();  // one stop at a time
  for (const StopSignal& stop : kStopSignals) {
    // A signal ignored from the start stays ignored, so that nohup keeps its promise.
    struct sigaction before {};
    if (sigaction(stop.number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(stop.number, &action, nullptr);
  }
}

FileRemovedOnStop::FileRemovedOnStop(int directory, std::string_view name)
    : directory_(directory), name_(name) {
  const StopSignalsHeld held;
  next_ = guardedFiles;
  guardedFiles = this;
}

FileRemovedOnStop::~FileRemovedOnStop() {
  const StopSignalsHeld held;
  for (FileRemovedOnStop** link = &guardedFiles; *link != nullptr; link = &(*link)->next_) {
    if (*link != this) continue;
    *link = next_;
    return;
  }
}

ChildEndedOnStop::ChildEndedOnStop(pid_t child) {
  guardedChild.store(child, std::memory_order_release);
}

ChildEndedOnStop::~ChildEndedOnStop() {
  guardedChild.store(0, std::memory_order_release);
}

TerminalRestoredOnStop::TerminalRestoredOnStop(int fd, const termios& modes) {
  terminal = fd;
  terminalModes = modes;
  terminalGuarded.store(true, std::memory_order_release);
}

TerminalRestoredOnStop::~TerminalRestoredOnStop() {
  terminalGuarded.store(false, std::memory_order_release);
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t held = stopSignalSet();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tobulletin
