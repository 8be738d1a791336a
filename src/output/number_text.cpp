#include "output/number_text.h"

#include <array>
#include <charconv>

namespace tobulletin {

// Built in place: a progress line a player would otherwise cost a few strings.
std::string numberText(std::int64_t value) {
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::array<char, 24> text{};  // sign, 20 digits at most, blank
  text[0] = value < 0 ? '-' : ' ';
  char* end = std::to_chars(text.data() + 1, text.data() + text.size() - 1, magnitude).ptr;
  *end++ = ' ';
  return std::string(text.data(), end);
}

}  // namespace tobulletin
