#include "platform/windows/stop_guards.h"

#include <mutex>

namespace tobulletin {
namespace {

std::mutex& guardsLock() {
  static std::mutex lock;
  return lock;
}

FileDeletedOnStop* guardedFiles = nullptr;
HANDLE guardedJob = nullptr;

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

JobEndedOnStop::JobEndedOnStop(HANDLE job) {
  const std::lock_guard held(guardsLock());
  guardedJob = job;
}

JobEndedOnStop::~JobEndedOnStop() {
  const std::lock_guard held(guardsLock());
  guardedJob = nullptr;
}

void undoEveryGuard() {
  guardsLock().lock();  // kept: the process ends with it held
  // The child first, so that nothing writes into a file that is about to go.
  if (guardedJob) {
    TerminateJobObject(guardedJob, 1);
    WaitForSingleObject(guardedJob, 2000);
  }
  for (const FileDeletedOnStop* guard = guardedFiles; guard; guard = guard->next_)
    DeleteFileW(guard->path_.c_str());
}

}  // namespace tobulletin
