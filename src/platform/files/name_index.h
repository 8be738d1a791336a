#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tobulletin {

/// The names of one directory, looked up without regard to ASCII letter case. Built once per
/// directory, so a board of many lower-case player files costs one listing, not one per player;
/// the names are kept packed in one string, so fifty thousand of them stay small.
class NameIndex {
 public:
  NameIndex() = default;
  /// `packedNames` holds every name followed by a zero byte, which no file name can contain.
  explicit NameIndex(std::string packedNames);

  /// Every name that matches `wanted` ignoring ASCII case, in byte order: none, one, or the
  /// several that one letter-case lookup cannot choose between.
  std::vector<std::string_view> matches(std::string_view wanted) const;

 private:
  std::string_view nameAt(std::size_t index) const;

  std::string packed_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> names_;  // offset and length in packed_,
                                                                // by folded name, then bytes
};

}  // namespace tobulletin
