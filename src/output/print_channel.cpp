#include "output/print_channel.h"

#include <algorithm>

#include "output/number_text.h"

namespace tobulletin {
namespace {

bool isPrintable(char c) {
  return static_cast<unsigned char>(c) >= 32;
}

}  // namespace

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
