#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/files/file_system.h"

namespace tobulletin {

/// The identity of the file open as `handle`: its volume's serial number and its file index.
/// Nothing where the system cannot tell.
std::optional<FileKey> keyOf(HANDLE handle);

/// The identity of the file or directory at the full path `full`, which is followed where it
/// is a link; nothing where it is missing or cannot be opened, with `error` set.
std::optional<FileKey> keyOfPath(const std::wstring& full, DWORD& error);

}  // namespace tobulletin
