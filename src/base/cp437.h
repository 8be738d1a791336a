#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// The Unicode code point of `byte` in code page 437, the character set of the board and of its
/// callers' terminals. Bytes 0 to 127 are ASCII, the control bytes 0 to 31 and 127 included (a
/// terminal takes them as controls, not as the pictures a DOS screen draws for them); bytes 128
/// to 255 are the accented letters, box and block glyphs and symbols.
char32_t cp437CodePoint(unsigned char byte);

/// For the preview screen, which keeps each cell's glyph as a code point, not as the board's byte.
std::string utf8Of(char32_t codePoint);

/// Text of the board's character set in UTF-8, byte for byte through `cp437CodePoint`.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace tobulletin
