#pragma once

#include <cstddef>
#include <string_view>

namespace tobulletin {

/// How many bytes the UTF-8 sequence that `lead` begins has: 2 to 4, or 0 for a byte that
/// begins none (ASCII, a continuation byte, or one no well-formed sequence starts with).
inline std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

/// The length of the well-formed UTF-8 sequence at the start of `text` that encodes no C1
/// control (U+0080 to U+009F), so a character from U+00A0 up; 0 where there is none, and where
/// `text` ends before the sequence does.
inline std::size_t printableSequenceAt(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return 0;
  const unsigned char lead = at(0);
  const std::size_t length = utf8SequenceLength(lead);
  unsigned char low = 0x80;   // the bounds of the second byte, which rule out overlong forms,
  unsigned char high = 0xbf;  // surrogates and code points above U+10FFFF
  if (lead == 0xe0) low = 0xa0;
  if (lead == 0xed) high = 0x9f;
  if (lead == 0xf0) low = 0x90;
  if (lead == 0xf4) high = 0x8f;
  if (lead == 0xc2) low = 0xa0;  // U+0080 to U+009F: CSI, OSC and the rest
  if (length == 0 || text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  return length;
}

}  // namespace tobulletin
