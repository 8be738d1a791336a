#pragma once

#include <sys/file.h>

#include <cerrno>

namespace tobulletin {

/// flock(`fd`, `operation`), again after a signal. True when the lock is held, and also where
/// the file system has no locks to take (ENOLCK, EOPNOTSUPP), so that the run goes on there
/// unlocked; false with errno set otherwise, such as EWOULDBLOCK for LOCK_NB.
inline bool takeFileLock(int fd, int operation) {
  int locked;
  do {
    locked = flock(fd, operation);
  } while (locked != 0 && errno == EINTR);
  return locked == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
}

}  // namespace tobulletin
