#include "output/print_channel.h"

#include <algorithm>

namespace tobulletin {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isPrintable(char c) {
  return static_cast<unsigned char>(c) >= 32;
}

}  // namespace

void PrintChannel::printText(std::string_view text) {
  place(text);
  handOn();
}

void PrintChannel::printNumber(std::int64_t value) {
  place(numberText(value).view());
  handOn();
}

void PrintChannel::endLine() {
  placeLineEnd();
  handOn();
}

void PrintChannel::printLine(std::initializer_list<PrintItem> items) {
  std::size_t bytes = 0;
  for (const PrintItem& item : items) bytes += item.characters().size();
  // A byte takes a column at most, so a line that fits the width by its bytes breaks nowhere,
  // and its line end sets the column to 0: its columns need no counting.
  if (!width_ || column_ + bytes <= *width_) {
    for (const PrintItem& item : items) placed_ += item.characters();
  } else {
    for (const PrintItem& item : items) place(item.characters());
  }
  placeLineEnd();
  handOn();
}

void PrintChannel::place(std::string_view characters) {
  if (width_ && column_ > 0 && column_ + characters.size() > *width_) placeLineEnd();
  placed_ += characters;
  column_ +=
      static_cast<std::size_t>(std::count_if(characters.begin(), characters.end(), isPrintable));
}

void PrintChannel::placeLineEnd() {
  placed_ += kLineEnd;
  column_ = 0;
}

void PrintChannel::handOn() {
  emit(placed_);
  placed_.clear();
}

}  // namespace tobulletin
