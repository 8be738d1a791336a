#include "platform/posix/board_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/replacement_file.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

bool lockFileExists() {
  struct stat status;
  return fstatat(AT_FDCWD, kBoardLockName, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

/// Opens the lock file, making it when it is missing; a link, a FIFO or a device planted under
/// its name is refused rather than followed or waited on. Where the run may not make it, no
/// descriptor: the run goes on unlocked to fail at its listing, which that directory refuses as
/// well, and names it.
FileDescriptor openLockFile() {
  FileDescriptor file(openat(AT_FDCWD, kBoardLockName,
                             O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                             0600));
  const std::string named = std::string("board lock ") + kBoardLockName;
  if (!file.valid()) {
    const int error = errno;
    if ((error == EACCES || error == EROFS) && !lockFileExists()) return file;
    failOnPath("cannot open", named, error,
               {PathBlame::Kind::file, absolutePathOf(AT_FDCWD), kBoardLockName});
  }
  struct stat status;
  if (fstat(file.get(), &status) != 0) failWithSystemError("cannot open", named, errno);
  if (!S_ISREG(status.st_mode)) throw RunFailure("cannot open " + named + ": not a regular file");
  // Any account that may open the file may hold its lock for good. One that opened it once keeps
  // that descriptor past any chmod, so such a file is never made private here, only refused.
  if (status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
    const std::string path = joinPath(absolutePathOf(AT_FDCWD), kBoardLockName);
    const std::string owner = userName(status.st_uid);
    const std::string refused = named + " (owner " + owner + ", mode " + modeText(status.st_mode) +
                                ") is not private to " + userName(geteuid()) +
                                ", and any account that can open it can hold every run back";
    // The owner's lock is the owner's to keep: the job is to run as the owner.
    if (needsTheBoardsOwner(owner)) throw RunFailure(refused + " " + whoTheRunWorksAs(owner));
    throw RunFailure(refused + ": remove it (rm " + path +
                     "), and the next run makes it anew, mode 0600");
  }
  return file;
}

}  // namespace

BoardLock::BoardLock(std::chrono::milliseconds patience) : file_(openLockFile()) {
  if (!file_.valid()) return;
  const std::string holder =
      std::string("another run on this board still holds its lock ") + kBoardLockName;
  waitForLock(file_.get(), patience,
              {.named = kBoardLockName,
               .waiting = "waiting for another run on this board to end",
               .holder = holder});
  // What killed runs left here goes now; a temporary that any run still holds stays.
  removeAbandonedTemporaries(AT_FDCWD);
}

}  // namespace tobulletin
