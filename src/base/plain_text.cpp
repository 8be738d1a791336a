/*
 * Walks the text once, copying printable ASCII and whole printable UTF-8 sequences, and hands
 * every other byte to appendOctal.
 */
#include "base/plain_text.h"

#include <cstddef>

#include "base/shown_bytes.h"
#include "base/utf8_sequence.h"

namespace tobulletin {
namespace {

// Top two bits, middle three, low three: 0x9b is 155 = 2 * 64 + 3 * 8 + 3, written "\233".
void appendOctal(std::string& plain, unsigned char byte) {
  plain += '\\';
  plain += static_cast<char>('0' + (byte >> 6));
  plain += static_cast<char>('0' + ((byte >> 3) & 7));
  plain += static_cast<char>('0' + (byte & 7));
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
      // Steps over one byte only, so a sequence that begins at the next is still found.
      ++i;
    } else {
      plain.append(text, i, length);
      i += length;
    }
  }
  return plain;
}

}  // namespace tobulletin
