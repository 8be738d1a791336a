#pragma once

#include <cstdint>

namespace tobulletin::fuzzing {

/// The signed 16-bit number of two bytes, low byte first, as the game stores its numbers.
inline std::int16_t signedWord(unsigned char low, unsigned char high) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

}  // namespace tobulletin::fuzzing
