#pragma once

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string_view>

namespace tobulletin {

/// flock(`fd`, `operation`), again after a signal. True when the lock is held, and also where
/// the file system has no locks to take (ENOLCK, EOPNOTSUPP, or EBADF, as NFS answers an
/// exclusive lock on a file opened only to read), so that the run goes on there unlocked; false
/// with errno set otherwise, such as EWOULDBLOCK for LOCK_NB.
inline bool takeFileLock(int fd, int operation) {
  int locked;
  do {
    locked = flock(fd, operation);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == EBADF;
}

/// How long a run waits for another run's lock before it gives up.
inline constexpr std::chrono::milliseconds kLockPatience = std::chrono::seconds(60);

/// What a wait for a lock says.
struct LockWords {
  std::string_view named;    // the lock, as a failure to take it names it
  std::string_view waiting;  // the line on standard error while the run waits
  std::string_view holder;   // who holds it, as the cause of a wait that ran out begins
};

/// Takes an exclusive flock on `fd`, waiting for another run to let go for at most `patience`
/// and saying once on standard error that it waits. True once the lock is held; false, before
/// any word of a wait, when a try fails and `passOver` answers that the lock is not worth
/// waiting for, and the run goes on without it. Throws RunFailure "<holder> after N seconds; it
/// may be stuck, or still at work" when the wait runs out, and one naming the lock when it
/// cannot be tried.
bool waitForLock(int fd, std::chrono::milliseconds patience, const LockWords& words,
                 const std::function<bool()>& passOver = {});

}  // namespace tobulletin
