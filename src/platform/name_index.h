#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// True when `a` and `b` differ at most in the letter case of ASCII letters.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

/// The names of one directory, looked up without regard to ASCII letter case. Built once per
/// directory, so a board of many lower-case player files costs one listing, not one per player.
class NameIndex {
 public:
  NameIndex() = default;
  explicit NameIndex(std::vector<std::string> names);

  /// `wanted` itself when it is there; else the name that matches it ignoring ASCII case, the
  /// first in byte order when several do.
  std::optional<std::string_view> find(std::string_view wanted) const;

 private:
  std::vector<std::string> names_;  // ordered by folded name, then by byte order
};

}  // namespace tobulletin
