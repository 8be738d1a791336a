/*
 * Gives waitForTurn a single try at an exclusive flock that does not block: EWOULDBLOCK means
 * another try later, while any other failure ends the wait.
 */
#include "platform/posix/file_lock.h"

#include "base/run_failure.h"

namespace tobulletin {

bool waitForLock(int fd, std::chrono::milliseconds patience, const LockWords& words,
                 const std::function<bool()>& passOver) {
  const auto tryOnce = [fd, &words] {
    if (takeFileLock(fd, LOCK_EX | LOCK_NB)) return true;
    if (errno != EWOULDBLOCK) failWithSystemError("cannot lock", words.named, errno);
    return false;
  };
  return waitForTurn(tryOnce, patience, words, passOver);
}

}  // namespace tobulletin
