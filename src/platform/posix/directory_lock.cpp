#include "platform/posix/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/lock_holders.h"

namespace tobulletin {
namespace {

/// "directory /srv/bbs/gfiles", absolute where the system can tell.
std::string directoryNamed(int directory) {
  const std::string path = absolutePathOf(directory);
  return "directory " + (path.empty() ? std::string(".") : path);
}

}  // namespace

DirectoryLock::DirectoryLock(int directory, std::chrono::milliseconds patience)
    // A handle of O_PATH, as a walk holds, cannot be locked; one opened to read can.
    : directory_(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC)) {
  if (!directory_.valid()) {
    // Renaming needs only write and search permission: a directory the run may not read is
    // still written, unlocked.
    if (errno == EACCES) return;
    failWithSystemError("cannot lock", directoryNamed(directory), errno);
  }
  // Its path is read only for the words of a wait, which most runs never need.
  if (takeFileLock(directory_.get(), LOCK_EX | LOCK_NB)) return;
  struct stat status;
  if (fstat(directory_.get(), &status) != 0)
    failWithSystemError("cannot lock", directoryNamed(directory_.get()), errno);
  const std::string named = directoryNamed(directory_.get());
  const std::string waiting = "waiting for another run that writes into " + named + " to end";
  const std::string holder = "another run that writes into " + named + " still holds its lock";
  // Any account that may read the directory may lock it; only one that may write there could
  // be another run at work in it, and only such a lock holds the run back.
  waitForLock(directory_.get(), patience, {.named = named, .waiting = waiting, .holder = holder},
              [&status] { return !writerHoldsLockOn(status); });
}

}  // namespace tobulletin
