#pragma once

#include <string_view>

namespace tobulletin {

/// A control byte: below 32, and DEL (127). A name shown to the sysop or a caller never holds
/// one as it is, since a terminal obeys it; a DOS name never holds one at all.
inline bool isControlByte(char c) {
  return static_cast<unsigned char>(c) < 32 || c == '\x7f';
}

/// Punctuation the board's system reserves and allows in no file name. The dot is not among
/// them, since it parts a name's stem from its extension.
inline bool isDosReserved(char c) {
  return std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos;
}

}  // namespace tobulletin
