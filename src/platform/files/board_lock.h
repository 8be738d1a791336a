#pragma once

#include "platform/files/file_descriptor.h"

namespace tobulletin {

/// Holds an advisory lock on the start directory for the whole run, so that two runs started
/// at once on one board take turns instead of sharing its listing file. The lock is on the
/// directory itself, so it leaves nothing on the board; where the file system cannot lock, the
/// run goes on without. Once it holds the lock, the run removes what a killed earlier run left
/// of its temporary files in the start directory, where the listing is made.
class BoardLock {
 public:
  BoardLock();

 private:
  FileDescriptor directory_;
};

}  // namespace tobulletin
