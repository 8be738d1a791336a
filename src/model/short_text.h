#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tobulletin {

/// Up to N bytes held in place: a board of fifty thousand players keeps its table small.
template <std::size_t N>
struct ShortText {
  std::array<char, N> bytes{};
  std::uint8_t length = 0;

  static ShortText from(std::string_view text) {
    ShortText result;
    result.length = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    text.copy(result.bytes.data(), result.length);
    return result;
  }
  std::string_view view() const { return {bytes.data(), length}; }
  friend bool operator==(const ShortText& text, std::string_view other) {
    return text.view() == other;
  }
};

}  // namespace tobulletin
