#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"

namespace tobulletin {

// The files PosixFileSystem hands out; a failure names each as `file`, found on disk.

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, FileName file);
std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, FileName file);

/// How a replacement is put in place.
struct ReplacementOptions {
  /// Whether commit waits until the bytes are on disk: a bulletin must survive a power cut, a
  /// listing that is deleted a moment later need not.
  bool sync = true;
  /// Whether the temporaries that killed runs left beside the target are removed first
  /// (removeAbandonedTemporaries): for a directory beyond the board's lock, which the lock has
  /// not cleared already.
  bool removeLeftovers = false;
  /// The owner and group of the file replaced, which the new file takes where the run may; -1
  /// keeps the run's own, as for a file that did not exist.
  uid_t owner = static_cast<uid_t>(-1);
  gid_t group = static_cast<gid_t>(-1);
};

/// Writes a file of `mode` that takes the place of `name` in the open `directory` on commit, so
/// the target is never seen half-written and a run that dies first leaves nothing beside it.
std::unique_ptr<ReplacementFile> replacementIn(FileDescriptor directory, std::string name,
                                               mode_t mode, ReplacementOptions options,
                                               FileName file);

/// Writes straight into `fd`, open on a device or a FIFO such as /dev/null: such a target cannot be
/// replaced by renaming, and must never be replaced by a file.
std::unique_ptr<ReplacementFile> inPlaceFile(FileDescriptor fd, FileName file);

}  // namespace tobulletin
