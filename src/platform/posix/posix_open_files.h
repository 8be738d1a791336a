#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"

namespace tobulletin {

// The files PosixFileSystem hands out; a failure names each as `file`, found on disk.

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, FileName file);
std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, FileName file);

/// Writes straight into `fd`, open on a device or a FIFO such as /dev/null: such a target cannot be
/// replaced by renaming, and must never be replaced by a file.
std::unique_ptr<ReplacementFile> inPlaceFile(FileDescriptor fd, FileName file);

}  // namespace tobulletin
