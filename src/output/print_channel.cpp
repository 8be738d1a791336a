#include "output/print_channel.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tobulletin {
namespace {

bool isPrintable(char c) {
  return static_cast<unsigned char>(c) >= 32;
}

}  // namespace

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

void PrintChannel::printText(std::string_view text) {
  printItem(text);
}

void PrintChannel::printNumber(std::int64_t value) {
  printItem(numberText(value));
}

void PrintChannel::endLine() {
  emit("\r\n");
  column_ = 0;
}

void PrintChannel::printItem(std::string_view characters) {
  if (width_ && column_ > 0 && column_ + characters.size() > *width_) endLine();
  emit(characters);
  column_ +=
      static_cast<std::size_t>(std::count_if(characters.begin(), characters.end(), isPrintable));
}

}  // namespace tobulletin
