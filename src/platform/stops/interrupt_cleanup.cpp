#include "platform/stops/interrupt_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tobulletin::interruptCleanup {
namespace {

constexpr std::size_t kSlots = 4;
constexpr std::size_t kLongestName = 256;  // a name of up to 255 bytes and its zero byte

struct FileSlot {
  volatile std::sig_atomic_t used = 0;
  int directory = AT_FDCWD;
  char name[kLongestName] = {};
};

volatile pid_t watchedChild = 0;
std::array<FileSlot, kSlots> slots;
volatile std::sig_atomic_t terminalChanged = 0;
int terminal = -1;
termios terminalModes{};

// How long a child asked to stop may take before it is killed: a stop must never hang on a
// child that ignores SIGTERM.
constexpr int kStopChecks = 200;
constexpr timespec kStopCheckInterval{0, 10'000'000};  // 10 ms, so 2 seconds in all

/// Asks `child` to stop, kills it when it has not within the grace time, and reaps it.
void stopChild(pid_t child) {
  kill(child, SIGTERM);
  for (int check = 0; check < kStopChecks; ++check) {
    const pid_t ended = waitpid(child, nullptr, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    nanosleep(&kStopCheckInterval, nullptr);
  }
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void watchChild(pid_t child) {
  watchedChild = child;
}

std::size_t removeFileOnSignal(int directory, std::string_view name) {
  if (name.size() >= kLongestName) return kNoSlot;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    FileSlot& file = slots[slot];
    if (file.used) continue;
    file.directory = directory;
    std::memcpy(file.name, name.data(), name.size());
    file.name[name.size()] = '\0';
    file.used = 1;  // last, so a signal never sees half a name
    return slot;
  }
  return kNoSlot;
}

void keepFile(std::size_t slot) {
  if (slot < kSlots) slots[slot].used = 0;
}

void restoreTerminalOnSignal(int fd, const termios& modes) {
  terminal = fd;
  terminalModes = modes;
  terminalChanged = 1;  // last, so a signal never sees half the modes
}

void keepTerminal() {
  terminalChanged = 0;
}

void cleanUpNow() {
  if (terminalChanged) tcsetattr(terminal, TCSANOW, &terminalModes);
  if (const pid_t child = watchedChild; child > 0) stopChild(child);
  for (FileSlot& file : slots) {
    if (file.used) unlinkat(file.directory, file.name, 0);
  }
}

}  // namespace tobulletin::interruptCleanup
