#include "output/number_text.h"

#include <charconv>

namespace tobulletin {

// Built in place: the console prints two numbers a player.
ShortText<kLongestNumberText> numberText(std::int64_t value) {
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  ShortText<kLongestNumberText> text;
  char* const begin = text.bytes.data();
  begin[0] = value < 0 ? '-' : ' ';
  char* end = std::to_chars(begin + 1, begin + text.bytes.size() - 1, magnitude).ptr;
  *end++ = ' ';
  text.length = static_cast<std::uint8_t>(end - begin);
  return text;
}

}  // namespace tobulletin
