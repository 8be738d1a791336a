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

// What the guards hold lives in fixed storage that the handler reads. Each guard fills its
// slot and then publishes it with a release store; the handler reads the flag with acquire, so
// it never sees half a name or half the modes. Only the main flow of the program writes them.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

constexpr std::size_t kFileSlots = 4;
constexpr std::size_t kLongestName = 256;  // a name of up to 255 bytes and its zero byte
constexpr std::size_t kNoSlot = kFileSlots;

struct FileSlot {
  std::atomic<bool> filled{false};
  int directory = AT_FDCWD;
  char name[kLongestName] = {};
};
std::array<FileSlot, kFileSlots> fileSlots;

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
  for (FileSlot& file : fileSlots) {
    if (file.filled.load(std::memory_order_acquire)) unlinkat(file.directory, file.name, 0);
  }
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

FileRemovedOnStop::FileRemovedOnStop(int directory, std::string_view name) : slot_(kNoSlot) {
  if (name.size() >= kLongestName) return;
  for (std::size_t slot = 0; slot < kFileSlots; ++slot) {
    FileSlot& file = fileSlots[slot];
    if (file.filled.load(std::memory_order_relaxed)) continue;
    file.directory = directory;
    std::memcpy(file.name, name.data(), name.size());
    file.name[name.size()] = '\0';
    file.filled.store(true, std::memory_order_release);
    slot_ = slot;
    return;
  }
}

FileRemovedOnStop::~FileRemovedOnStop() {
  if (slot_ != kNoSlot) fileSlots[slot_].filled.store(false, std::memory_order_release);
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
