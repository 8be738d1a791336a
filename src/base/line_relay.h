#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tobulletin {

/// Cuts what another process writes into lines, each passed on without its line end (LF, or a
/// DOS CR LF) as soon as it is whole; a line longer than kLongestLine goes in pieces of that
/// size, so a child that never ends one holds no memory back.
class LineRelay {
 public:
  static constexpr std::size_t kLongestLine = 4096;

  explicit LineRelay(std::function<void(std::string_view line)> passOn)
      : passOn_(std::move(passOn)) {}

  void take(std::string_view bytes);
  /// Passes on the last line, which no line end closed.
  void finish();

 private:
  void pass(std::string_view line) const;

  std::function<void(std::string_view)> passOn_;
  std::string pending_;
};

}  // namespace tobulletin
