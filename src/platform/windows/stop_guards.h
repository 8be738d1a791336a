#pragma once

#include <windows.h>

#include <string>

#include "platform/files/file_system.h"

namespace tobulletin {

// What a stop undoes before it ends the process (see platform/stops/stops.h). On Windows a stop
// comes on a thread of its own, the console's control handler's or the deadline's, while the
// run's thread goes on: the guards are kept in lists behind one lock, and the thread that undoes
// them holds it until the process has ended, so that no guard comes or goes meanwhile.

/// Has a stop delete the file at `path`, an absolute path, while the guard lives.
class FileDeletedOnStop : public RemovalOnStop {
 public:
  explicit FileDeletedOnStop(std::wstring path);
  ~FileDeletedOnStop() override;
  FileDeletedOnStop(const FileDeletedOnStop&) = delete;
  FileDeletedOnStop& operator=(const FileDeletedOnStop&) = delete;

 private:
  friend void undoEveryGuard();
  std::wstring path_;
  FileDeletedOnStop* next_ = nullptr;
};

/// Has a stop end every process of the job `job` while the guard lives.
class JobEndedOnStop {
 public:
  explicit JobEndedOnStop(HANDLE job);
  ~JobEndedOnStop();
  JobEndedOnStop(const JobEndedOnStop&) = delete;
  JobEndedOnStop& operator=(const JobEndedOnStop&) = delete;
};

/// What a stop does with the guards: ends the child's job, then deletes every guarded file.
/// Takes the guards' lock and keeps it, so call it only on the way to ExitProcess.
void undoEveryGuard();

}  // namespace tobulletin
