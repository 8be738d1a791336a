#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/stops/stops.h"

namespace tobulletin {

// The POSIX stops: signals, and the guards whose holdings a stop undoes before it ends the
// process (see platform/stops/stops.h).

/// Ends the process by `number` itself, as it would have ended without a handler, so that
/// whoever started it sees the stop.
[[noreturn]] void dieOfSignal(int number);

/// While it lives, a stop signal that reaches the process is not acted on but noted, for a
/// monitor to pass on to the child that does the work, and a child's end (SIGCHLD) interrupts
/// a wait as well. A stop signal ignored when the process started stays ignored. Use it while
/// StopSignalsHeld holds the signals back, and let them in only in a wait (ppoll).
class StopsNoted {
 public:
  StopsNoted();
  ~StopsNoted();
  StopsNoted(const StopsNoted&) = delete;
  StopsNoted& operator=(const StopsNoted&) = delete;

  /// The stop signal that came last; 0 while none has.
  static int noted();
};

/// Has a stop remove `name` in the open `directory` (or AT_FDCWD) while the guard lives; the
/// directory must stay open as long. Any number of guards may live at once, with names of any
/// length: each is a link of a list that the handler walks.
class FileRemovedOnStop : public RemovalOnStop {
 public:
  FileRemovedOnStop(int directory, std::string_view name);
  ~FileRemovedOnStop() override;
  FileRemovedOnStop(const FileRemovedOnStop&) = delete;
  FileRemovedOnStop& operator=(const FileRemovedOnStop&) = delete;

  /// What a stop does with the guards: removes every file they hold. Safe in a signal handler.
  static void removeAllGuarded();

 private:
  int directory_;
  std::string name_;
  FileRemovedOnStop* next_ = nullptr;
};

/// Has a stop end `child` (SIGTERM, then SIGKILL after two seconds) and reap it while the guard
/// lives. One child at a time. The guard must go before the child is reaped, so that a stop
/// never signals another process that has been given its number.
class ChildEndedOnStop {
 public:
  explicit ChildEndedOnStop(pid_t child);
  ~ChildEndedOnStop();
  ChildEndedOnStop(const ChildEndedOnStop&) = delete;
  ChildEndedOnStop& operator=(const ChildEndedOnStop&) = delete;
};

/// Has a stop give the terminal on `fd` its `modes` back while the guard lives.
class TerminalRestoredOnStop {
 public:
  TerminalRestoredOnStop(int fd, const termios& modes);
  ~TerminalRestoredOnStop();
  TerminalRestoredOnStop(const TerminalRestoredOnStop&) = delete;
  TerminalRestoredOnStop& operator=(const TerminalRestoredOnStop&) = delete;
};

/// Holds SIGTERM, SIGINT, SIGHUP and the deadline's SIGALRM back while it lives, so that a step a
/// stop must not cut in two (starting a child and guarding it) is done whole; a signal that came
/// meanwhile is handled when it goes.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  /// The mask from before, for a child to start with.
  const sigset_t& previousMask() const { return previous_; }

 private:
  sigset_t previous_;
};

}  // namespace tobulletin
