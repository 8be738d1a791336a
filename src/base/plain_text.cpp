#include "base/plain_text.h"

#include <cstddef>

#include "base/shown_bytes.h"

namespace tobulletin {
namespace {

void appendOctal(std::string& plain, unsigned char byte) {
  plain += '\\';
  plain += static_cast<char>('0' + (byte >> 6));
  plain += static_cast<char>('0' + ((byte >> 3) & 7));
  plain += static_cast<char>('0' + (byte & 7));
}

/// The length of the well-formed UTF-8 sequence at the start of `text` that encodes no C1
/// control (U+0080 to U+009F); 0 where there is none, so that its first byte is escaped.
std::size_t printableSequenceAt(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80;   // the bounds of the second byte, which rule out overlong forms,
  unsigned char high = 0xbf;  // surrogates and code points above U+10FFFF
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  if (lead == 0xc2 && at(1) <= 0x9f) return 0;  // U+0080 to U+009F: CSI, OSC and the rest
  return length;
}

}  // namespace

std::string plainText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 128) {
      if (isControlByte(text[i])) {
        appendOctal(plain, byte);
      } else {
        plain += text[i];
      }
      ++i;
      continue;
    }
    const std::size_t length = printableSequenceAt(text.substr(i));
    if (length == 0) {
      appendOctal(plain, byte);
      ++i;
    } else {
      plain.append(text, i, length);
      i += length;
    }
  }
  return plain;
}

}  // namespace tobulletin
