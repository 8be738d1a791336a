#pragma once

#include <memory>

#include "base/file_name.h"
#include "platform/files/file_system.h"
#include "platform/windows/owned_handle.h"

namespace tobulletin {

// The files WindowsFileSystem hands out; a failure names each as `file`, found on disk.

std::unique_ptr<SequentialFile> sequentialFile(OwnedHandle handle, FileName file);
std::unique_ptr<PositionedFile> positionedFile(OwnedHandle handle, FileName file);

/// Writes straight into the device NUL, which takes every byte and keeps none, as a board that
/// wants only an edition names it for a bulletin: there is nothing to replace.
std::unique_ptr<ReplacementFile> nulDeviceFile(FileName file);

/// Writes every byte of `bytes` to `handle`, however many calls that takes. Throws a RunFailure
/// "cannot write <file>: ..." where the system refuses one.
void writeAll(HANDLE handle, std::string_view bytes, const FileName& file);

}  // namespace tobulletin
