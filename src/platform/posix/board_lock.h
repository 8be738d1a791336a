#pragma once

#include <chrono>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_lock.h"

namespace tobulletin {

/// The board's lock file, in the start directory.
inline constexpr const char* kBoardLockName = ".tobulletin.lock";

/// Holds an advisory lock on the board in the current directory for the whole run, so that two
/// runs started at once on one board take turns instead of sharing its listing file. The lock
/// is taken on a file of mode 0600 there, made by the first run and never removed, so only an
/// account that may write the board can hold it up; where the file system cannot lock, the run
/// goes on without. Once it holds the lock, the run removes what killed earlier runs left of
/// their temporary files in the start directory, where the listing is made.
class BoardLock {
 public:
  /// Waits for another run to let go for at most `patience`, saying once on standard error
  /// that it waits. Throws RunFailure when the lock file cannot be opened or is no regular
  /// file, or when the wait runs out.
  explicit BoardLock(std::chrono::milliseconds patience = kLockPatience);

 private:
  FileDescriptor file_;
};

}  // namespace tobulletin
