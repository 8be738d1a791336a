#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tobulletin {

/// Where print lines go: text and number items with nothing between them, each line ended by
/// CR LF. The console has a width of 80, past which an item starts a new line; a file has none.
class PrintChannel {
 public:
  virtual ~PrintChannel() = default;

  void printText(std::string_view text);
  void printNumber(std::int64_t value);
  void endLine();

 protected:
  explicit PrintChannel(std::optional<std::size_t> width) : width_(width) {}
  virtual void emit(std::string_view bytes) = 0;

 private:
  void printItem(std::string_view characters);

  std::optional<std::size_t> width_;
  std::size_t column_ = 0;  // printable bytes since the last line end
};

}  // namespace tobulletin
