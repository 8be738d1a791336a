#pragma once

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <functional>

#include "platform/files/lock_wait.h"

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

/// Takes an exclusive flock on `fd` as waitForTurn waits (see platform/files/lock_wait.h); one
/// that cannot be tried throws a RunFailure naming the lock.
bool waitForLock(int fd, std::chrono::milliseconds patience, const LockWords& words,
                 const std::function<bool()>& passOver = {});

}  // namespace tobulletin
