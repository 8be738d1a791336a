#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tobulletin {

/// Ignores SIGXFSZ, so that a write over the file-size limit fails with EFBIG and takes the
/// ordinary failure path instead of ending the process without a word.
void failWritesOverTheSizeLimit();

/// On SIGTERM, SIGINT and SIGHUP the process undoes what the guards below hold (the terminal's
/// modes, then the child, then the files), writes "<program>: stopped by SIGTERM" (or the
/// signal's own name) to standard error and dies of that same signal, so that whoever started
/// it sees a stop and not an exit: a shell loop over several boards ends at Ctrl-C. Someone
/// asked it to stop, so there is no bell and no pause. A signal ignored when the process
/// started stays ignored. `program` must outlive the process.
void stopCleanlyOnTermination(const char* program);

/// Ends the process once `limit` has passed, unless it is 0: as a stop does, with what the
/// guards below hold undone, but then it writes deadlineCause's line to standard error and
/// exits with status 1, a failure cron mails. The interpreter's time counts too. Arms a timer
/// (SIGALRM) of the process's own, which no child inherits.
void stopAtDeadline(std::chrono::seconds limit);

/// The cause of a run that did not end within `limit`; it names the option that sets it.
std::string deadlineCause(std::chrono::seconds limit);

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
class FileRemovedOnStop {
 public:
  FileRemovedOnStop(int directory, std::string_view name);
  ~FileRemovedOnStop();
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
