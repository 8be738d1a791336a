#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "model/short_text.h"
#include "output/number_text.h"

namespace tobulletin {

/// One item of a print line: a text, or a number as numberText writes it.
class PrintItem {
 public:
  PrintItem(const char* text) : text_(text) {}
  PrintItem(std::string_view text) : text_(text) {}
  PrintItem(std::int64_t value) : number_(numberText(value)), isNumber_(true) {}

  std::string_view characters() const { return isNumber_ ? number_.view() : text_; }

 private:
  std::string_view text_;
  ShortText<kLongestNumberText> number_;
  bool isNumber_ = false;
};

/// Where print lines go: text and number items with nothing between them, each line ended by
/// CR LF. The console has a width of 80, past which an item starts a new line; a file has none.
class PrintChannel {
 public:
  virtual ~PrintChannel() = default;

  void printText(std::string_view text);
  void printNumber(std::int64_t value);
  void endLine();
  /// `items`, then the line end: a whole print line, handed on at once.
  void printLine(std::initializer_list<PrintItem> items);

 protected:
  explicit PrintChannel(std::optional<std::size_t> width) : width_(width) {}
  virtual void emit(std::string_view bytes) = 0;

 private:
  /// Adds an item to what the call hands on, after a line end when it would pass the width.
  void place(std::string_view characters);
  void placeLineEnd();
  void handOn();

  std::optional<std::size_t> width_;
  std::size_t column_ = 0;  // printable bytes since the last line end
  std::string placed_;      // what the current call hands on; kept to spare an allocation a line
};

}  // namespace tobulletin
