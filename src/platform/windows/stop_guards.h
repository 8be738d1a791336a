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

/// Has a stop end every process of the job `job`, and `child`, the one the run started in it,
/// while the guard lives. One child at a time. A job is never signalled when its processes end,
/// so the stop waits on the child.
class JobEndedOnStop {
 public:
  JobEndedOnStop(HANDLE job, HANDLE child);
  ~JobEndedOnStop();
  JobEndedOnStop(const JobEndedOnStop&) = delete;
  JobEndedOnStop& operator=(const JobEndedOnStop&) = delete;
};

/// Holds every stop back while it lives, so that a step a stop must not cut in two (starting a
/// child, putting it in its job and guarding it) is done whole: a stop that comes meanwhile
/// waits for it.
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;
};

/// What a stop does with the guards: ends the child's job, then deletes every guarded file.
/// Takes the guards' lock and keeps it, so call it only on the way to ExitProcess.
void undoEveryGuard();

}  // namespace tobulletin
