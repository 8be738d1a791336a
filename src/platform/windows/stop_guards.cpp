#include "platform/windows/stop_guards.h"

#include <mutex>

namespace tobulletin {
namespace {

// Recursive, so that the guards are made and dropped while StopsHeld holds it.
std::recursive_mutex& guardsLock() {
  static std::recursive_mutex lock;
  return lock;
}

FileDeletedOnStop* guardedFiles = nullptr;
HANDLE guardedJob = nullptr;
HANDLE guardedChild = nullptr;

// How long a stop waits for the ended child to let go of its files.
constexpr DWORD kChildEndMilliseconds = 2000;

}  // namespace

FileDeletedOnStop::FileDeletedOnStop(std::wstring path) : path_(std::move(path)) {
  const std::lock_guard held(guardsLock());
  next_ = guardedFiles;
  guardedFiles = this;
}

FileDeletedOnStop::~FileDeletedOnStop() {
  const std::lock_guard held(guardsLock());
  for (FileDeletedOnStop** link = &guardedFiles; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

JobEndedOnStop::JobEndedOnStop(HANDLE job, HANDLE child) {
  const std::lock_guard held(guardsLock());
  guardedJob = job;
  guardedChild = child;
}

JobEndedOnStop::~JobEndedOnStop() {
  const std::lock_guard held(guardsLock());
  guardedJob = nullptr;
  guardedChild = nullptr;
}

StopsHeld::StopsHeld() {
  guardsLock().lock();
}

StopsHeld::~StopsHeld() {
  guardsLock().unlock();
}

void undoEveryGuard() {
  guardsLock().lock();  // kept: the process ends with it held
  // The child first, so that nothing writes into a file that is about to go.
  if (guardedJob) {
    TerminateJobObject(guardedJob, 1);
    WaitForSingleObject(guardedChild, kChildEndMilliseconds);
  }
  for (const FileDeletedOnStop* guard = guardedFiles; guard; guard = guard->next_)
    DeleteFileW(guard->path_.c_str());
}

}  // namespace tobulletin
