#include "platform/files/board_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/files/temporary_name.h"

namespace tobulletin {

BoardLock::BoardLock() : directory_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!directory_.valid()) return;
  int locked;
  do {
    locked = flock(directory_.get(), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  // Only under the lock are the temporaries here surely no other run's.
  if (locked == 0) removeAbandonedTemporaries(directory_.get());
}

}  // namespace tobulletin
