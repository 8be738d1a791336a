#include "platform/stops/signal_handlers.h"

#include <unistd.h>

#include <cstddef>

#include "platform/stops/interrupt_cleanup.h"

namespace tobulletin {
namespace {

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

/// Appends `text` to the line at `used`, as far as it fits; async-signal-safe.
void append(char* line, std::size_t size, std::size_t& used, const char* text) {
  while (*text != '\0' && used < size) line[used++] = *text++;
}

void stopNow(int number) {
  interruptCleanup::cleanUpNow();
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
    // Nowhere left to tell: the exit status still does.
  }
  _exit(128 + number);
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

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t held = stopSignalSet();
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tobulletin
