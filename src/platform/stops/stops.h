#pragma once

#include <chrono>

namespace tobulletin {

// How the process ends when it is asked to stop or runs out of time. The platform undoes first
// what its guards hold (the terminal's modes, the child, the temporary files), so that a stop
// leaves nothing behind.

/// Has a write over the file-size limit fail as any write fails, instead of ending the process
/// without a word.
void failWritesOverTheSizeLimit();

/// Has a write to a pipe that nobody reads any longer (a console that has gone away) fail as
/// any write fails, instead of ending the process: the job must not end before its bulletins.
void failWritesToAClosedPipe();

/// On a request to stop (SIGTERM, SIGINT and SIGHUP on POSIX) the process undoes what the
/// guards hold, writes "<program>: stopped by SIGTERM" (or the request's own name) to standard
/// error and ends as stopped, so that whoever started it sees a stop and not an exit: a shell
/// loop over several boards ends at Ctrl-C. Someone asked it to stop, so there is no bell and no
/// pause. A request ignored when the process started stays ignored. `program` must outlive the
/// process.
void stopCleanlyOnTermination(const char* program);

/// Ends the process once `limit` has passed, unless it is 0: as a stop does, with what the
/// guards hold undone, but then it writes the cause that names the option that sets the limit
/// to standard error and exits with status 1, a failure cron mails. The interpreter's time
/// counts too.
void stopAtDeadline(std::chrono::seconds limit);

}  // namespace tobulletin
