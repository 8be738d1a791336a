#pragma once

#include <string_view>

namespace tobulletin {

/// Writes every byte of `bytes` to `fd`, through short writes and interruptions. Throws
/// RunFailure "cannot write <label>: <reason>" when the system refuses.
void writeAll(int fd, std::string_view bytes, std::string_view label);

}  // namespace tobulletin
