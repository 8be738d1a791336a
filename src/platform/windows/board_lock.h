#pragma once

#include <chrono>

#include "platform/files/lock_wait.h"
#include "platform/windows/owned_handle.h"

namespace tobulletin {

/// Holds a lock on the board in the current directory for the whole run, so that two runs
/// started at once on one board take turns instead of sharing its listing file: LockFileEx on
/// ".tobulletin.lock" there, made by the first run and never removed. Where the run may not make
/// it, the run goes on without, to fail at its listing, which that directory refuses as well.
/// Once it holds the lock, the run removes what killed earlier runs left of their temporary
/// files in that directory, where the listing is made.
class WindowsBoardLock {
 public:
  /// Waits for another run to let go for at most `patience`, saying once on standard error
  /// that it waits. Throws RunFailure when the lock file cannot be opened or is no file, or when
  /// the wait runs out.
  explicit WindowsBoardLock(std::chrono::milliseconds patience = kLockPatience);

 private:
  OwnedHandle file_;
};

}  // namespace tobulletin
