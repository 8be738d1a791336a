#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/file_system.h"

namespace tobulletin {

// The files PosixFileSystem hands out; `label` names each in failure messages.

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, std::string label);
std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, std::string label);

/// Writes into a temporary file beside `target` with `mode` and renames it over the target on
/// commit, so the target is never seen half-written.
std::unique_ptr<ReplacementFile> replacementBeside(std::string target, mode_t mode,
                                                   std::string label);

/// Writes straight into `target`, a device or a FIFO such as /dev/null: such a target cannot be
/// replaced by renaming, and must never be replaced by a file.
std::unique_ptr<ReplacementFile> inPlaceFile(const std::string& target, std::string label);

}  // namespace tobulletin
