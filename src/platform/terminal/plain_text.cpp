/*
 * Copies text byte by byte, spelling control bytes out as octal escapes.
 */
#include "platform/terminal/plain_text.h"

namespace tobulletin {
namespace {

bool isControl(unsigned char byte) {
  return byte < 32 || byte == 127;
}

}  // namespace

std::string plainText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and count as below 32.
    const auto byte = static_cast<unsigned char>(c);
    if (!isControl(byte)) {
      plain += c;
      continue;
    }
    plain += '\\';
    // Takes the top two bits, then three and three: 27 gives 0, 3, 3.
    plain += static_cast<char>('0' + (byte >> 6));
    plain += static_cast<char>('0' + ((byte >> 3) & 7));
    plain += static_cast<char>('0' + (byte & 7));
  }
  return plain;
}

}  // namespace tobulletin
