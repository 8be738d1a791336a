#pragma once

namespace tobulletin {

/// The capital of an ASCII small letter; every other byte as it is. The board's system folds
/// only these letters: bytes 128 to 255 are glyphs of its character set.
inline char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace tobulletin
