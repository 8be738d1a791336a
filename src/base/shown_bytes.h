#pragma once

#include <string_view>

namespace tobulletin {

/// A control byte: below 32, and DEL (127). A name shown to the sysop or a caller never holds
/// one as it is, since a terminal obeys it; a DOS name never holds one at all.
inline bool isControlByte(char c) {
  return static_cast<unsigned char>(c) < 32 || c == '\x7f';
}

}  // namespace tobulletin
