#pragma once

#include <chrono>
#include <optional>

#include "platform/posix/board_owner.h"
#include "platform/terminal/console.h"

namespace tobulletin {

/// How the monitor of a run keeps it.
struct MonitorSettings {
  std::chrono::seconds deadline;    // from the start; 0 for none
  std::chrono::milliseconds pause;  // the trap's pause, on the monitor's own terminal
};

/// Splits a run started as root that works as `account` in two, as sudo with use_pty and
/// OpenSSH's privilege separation do. The root monitor keeps root's terminal, standard input
/// and output; the child, which does the run, holds nothing of root's that the account could
/// use: it is in a session of its own with no controlling terminal, reads /dev/null, writes its
/// standard output and error into pipes to the monitor, holds no other descriptor, and then
/// becomes `account` (workAs), which may then neither attach to it nor stop root's run.
///
/// The monitor shows on `console` what the child writes: its text through the TerminalRelay,
/// its diagnostics a line at a time through the plain-text rule, and each clear of the screen
/// and the trap's pause itself (monitored_console.h). A stop that reaches the monitor is passed
/// on to the child, which ends as a stop ends a run, and the monitor then dies of that signal.
/// At the deadline the child is stopped (SIGTERM, then SIGKILL) and the monitor fails with
/// deadlineCause. Whatever the child leaves running (the command interpreter, in a session of
/// its own) is ended with it.
///
/// Returns, in the monitor, its exit status once the child and all it started have gone; in the
/// child, nothing, once it works as `account`. Throws RunFailure when the child cannot be
/// started, and in the child when it cannot become `account`.
std::optional<int> monitorAsRoot(const OwnerAccount& account, Console& console,
                                 const MonitorSettings& settings);

}  // namespace tobulletin
