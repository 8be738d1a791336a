#pragma once

#include <chrono>
#include <string>

#include "platform/files/file_system.h"
#include "platform/files/lock_wait.h"
#include "platform/windows/owned_handle.h"

namespace tobulletin {

/// A lock on a directory that the run puts its outputs in, so that runs of boards that share it
/// take turns: each puts all of its files there before the next begins. It is a named mutex,
/// made from the directory's volume serial number and file index, so no lock file stands among
/// the files the BBS lists. Where the system makes no such mutex, the run goes on without.
class WindowsDirectoryLock : public LockedDirectory {
 public:
  /// Locks the directory of `key`, named as `named` ("directory C:\BBS\GFILES"), waiting for
  /// another run to let go for at most `patience` and saying once on standard error that it
  /// waits. Throws RunFailure, naming the directory, when the wait runs out.
  WindowsDirectoryLock(const FileKey& key, const std::string& named,
                       std::chrono::milliseconds patience = kLockPatience);
  ~WindowsDirectoryLock() override;
  WindowsDirectoryLock(const WindowsDirectoryLock&) = delete;
  WindowsDirectoryLock& operator=(const WindowsDirectoryLock&) = delete;

 private:
  OwnedHandle mutex_;
  bool held_ = false;
};

}  // namespace tobulletin
