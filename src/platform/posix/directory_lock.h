#pragma once

#include <chrono>

#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_lock.h"

namespace tobulletin {

/// An advisory lock on a directory that the run renames its outputs into, taken on the
/// directory itself so that no lock file stands among the files the BBS lists. Runs of boards
/// that share the directory then take turns: each puts all of its files there before the next
/// begins. Where the file system cannot lock, where the run may write the directory but not
/// read it, or where the lock is held only by accounts that may not write there, the run goes
/// on without.
class DirectoryLock : public LockedDirectory {
 public:
  /// Locks the open directory `directory` (a walk's handle will do), waiting for another run
  /// to let go for at most `patience` and saying once on standard error that it waits. Throws
  /// RunFailure, naming the directory, when it cannot be opened or the wait runs out.
  explicit DirectoryLock(int directory, std::chrono::milliseconds patience = kLockPatience);

 private:
  FileDescriptor directory_;
};

}  // namespace tobulletin
