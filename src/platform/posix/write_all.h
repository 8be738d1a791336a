#pragma once

#include <string_view>

#include "base/file_name.h"

namespace tobulletin {

/// Writes every byte of `bytes` to `fd`, through short writes and interruptions. Returns 0 once
/// all are written, else the errno of the write that failed, which left the rest unwritten.
int writeEveryByte(int fd, std::string_view bytes);

/// As writeEveryByte, but throws RunFailure "cannot write <file>: <reason>" when the system
/// refuses.
void writeAll(int fd, std::string_view bytes, const FileName& file);

}  // namespace tobulletin
