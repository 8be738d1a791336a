#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// The names of one directory, looked up without regard to ASCII letter case. Built once per
/// directory, so a board of many player files costs one listing, not one per player. Each name
/// is folded once, into a hash table of offsets into one packed string, so a lookup folds only
/// the name it looks for and fifty thousand names stay small.
class NameIndex {
 public:
  /// How many names match a name looked up, and one of them.
  struct Found {
    std::size_t count = 0;
    std::string_view name;
  };

  /// The most bytes of names, each with its zero byte, that an index can hold.
  static constexpr std::size_t kMostBytes = UINT32_MAX - 1;

  NameIndex() = default;
  /// `packedNames` holds every name followed by a zero byte, which no file name can contain;
  /// at most kMostBytes of them. `seed` is a number of the run's own that the board's account
  /// cannot guess, so that it cannot choose names that all land in one run of slots and make
  /// each lookup walk the whole table.
  NameIndex(std::string packedNames, std::uint64_t seed);

  /// The names that match `wanted` ignoring ASCII case: none, one, or the several that one
  /// letter-case lookup cannot choose between.
  Found find(std::string_view wanted) const;
  /// Every name that matches `wanted` ignoring ASCII case, in byte order, to name them all.
  std::vector<std::string_view> matches(std::string_view wanted) const;
  /// True where no name but `wanted` itself can match it: every name and `wanted` hold letters
  /// of one case only, so that `wanted` is the one match or there is none, and a lookup would
  /// tell nothing. So it is for each player file of a board whose names, as DOS wrote them,
  /// are all capitals.
  bool onlyItselfCanMatch(std::string_view wanted) const;

 private:
  /// Whether a text holds ASCII letters of each case.
  struct Letters {
    bool small = false;
    bool capitals = false;
  };
  static Letters lettersOf(std::string_view text);
  template <typename Match>
  void forEachMatch(std::string_view wanted, Match match) const;
  std::uint64_t hashOf(std::string_view name) const;
  std::size_t slotOf(std::uint64_t hash) const;
  std::string_view nameAt(std::size_t slot) const;  // of a taken slot

  std::string packed_;
  std::uint64_t seed_ = 0;
  std::vector<std::uint32_t> slots_;  // offset in packed_ plus one, or 0 for a free slot
  std::vector<std::uint8_t> tags_;    // a byte of each slot's hash, to pass most others unread
  Letters letters_;                   // of every name
};

}  // namespace tobulletin
