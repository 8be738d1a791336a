#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"

namespace tobulletin {

// The files PosixFileSystem hands out; a failure names each as `file`, found on disk.

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, FileName file);
std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, FileName file);

/// Writes straight into `name` of the open `directory`, the device or FIFO of `found` (such as
/// /dev/null): such a target cannot be replaced by renaming, and must never be replaced by a
/// file. A link there is followed only `throughLink`.
std::unique_ptr<ReplacementFile> inPlaceFile(int directory, const std::string& name,
                                             const struct stat& found, bool throughLink,
                                             FileName file);

/// How many files the run may hold open beside its own: the standard streams, the start
/// directory, the lock, the directories of a walk and of a replacement, the file it reads or
/// writes.
std::size_t filesToSpareBesideTheRunsOwn();

}  // namespace tobulletin
