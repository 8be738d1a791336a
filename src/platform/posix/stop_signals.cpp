#include "platform/posix/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/program_name.h"
#include "platform/stops/deadline_cause.h"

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

// The deadline's cause line, made when it is armed, for the handler to write as it is.
std::string deadlineLine;

/// The stop signals and the deadline's: what the handlers hold back while one of them runs.
sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const StopSignal& stop : kStopSignals) sigaddset(&set, stop.number);
  sigaddset(&set, SIGALRM);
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

}  // namespace

void dieOfSignal(int number) {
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

namespace {

void stopNow(int number) {
  undoGuarded();
  tellStop(number);
  dieOfSignal(number);
}

volatile sig_atomic_t notedStop = 0;
struct sigaction actionsBeforeNoting[std::size(kStopSignals) + 1];

void noteStop(int number) {
  notedStop = number;
}

void noteChildsEnd(int) {}

void stopAtTheDeadline(int) {
  undoGuarded();
  if (write(STDERR_FILENO, deadlineLine.data(), deadlineLine.size()) < 0) {
    // Nowhere left to tell: the exit status still does.
  }
  _exit(1);
}

}  // namespace

StopsNoted::StopsNoted() {
  struct sigaction noting {};
  noting.sa_handler = noteStop;
  noting.sa_mask = stopSignalSet();
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i].number, nullptr, &actionsBeforeNoting[i]);
    if (actionsBeforeNoting[i].sa_handler != SIG_IGN)
      sigaction(kStopSignals[i].number, &noting, nullptr);
  }
  struct sigaction child {};
  child.sa_handler = noteChildsEnd;
  child.sa_flags = SA_NOCLDSTOP;
  sigaction(SIGCHLD, &child, &actionsBeforeNoting[std::size(kStopSignals)]);
}

StopsNoted::~StopsNoted() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i].number, &actionsBeforeNoting[i], nullptr);
  sigaction(SIGCHLD, &actionsBeforeNoting[std::size(kStopSignals)], nullptr);
}

int StopsNoted::noted() {
  return notedStop;
}

void FileRemovedOnStop::removeAllGuarded() {
  for (const FileRemovedOnStop* file = guardedFiles; file != nullptr; file = file->next_)
    unlinkat(file->directory_, file->name_.c_str(), 0);
}

void failWritesToAClosedPipe() {
  // Ignored, SIGPIPE leaves such a write to fail with EPIPE.
  signal(SIGPIPE, SIG_IGN);
}

void failWritesOverTheSizeLimit() {
  // Ignored, SIGXFSZ leaves such a write to fail with EFBIG.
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

void stopAtDeadline(std::chrono::seconds limit) {
  if (limit.count() <= 0) return;
  deadlineLine = causeLine(deadlineCause(limit)) + "\n";
  struct sigaction action {};
  action.sa_handler = stopAtTheDeadline;
  action.sa_mask = stopSignalSet();
  sigaction(SIGALRM, &action, nullptr);
  // A timer of the process's own, which no child inherits.
  alarm(static_cast<unsigned>(limit.count()));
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
