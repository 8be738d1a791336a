#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// The player files the sysop leaves out of the run (a test character, a file that breaks the
/// record layout), by their stems, matched in any letter case. One left out is never opened.
class ExcludedPlayers {
 public:
  /// One stem left out, and whether the listing named a player file of it.
  struct Exclusion {
    std::string stem;
    bool matched = false;
  };

  ExcludedPlayers() = default;
  explicit ExcludedPlayers(const std::vector<std::string>& stems);

  /// Whether the listed player file of `fileStem` is left out; one that is counts as matched.
  bool leavesOut(std::string_view fileStem);

  /// Each exclusion in the order given.
  const std::vector<Exclusion>& exclusions() const { return exclusions_; }
  /// Whether the listing named a player file that is left out.
  bool leftOutAny() const;

 private:
  std::vector<Exclusion> exclusions_;
};

/// The stem that --exclude's `value` names: "SYSOP.DAT", in any letter case, is "SYSOP", as a
/// sysop copies it from a listing of the player directory; any other value is taken whole.
std::string_view excludedStemOf(std::string_view value);

}  // namespace tobulletin
