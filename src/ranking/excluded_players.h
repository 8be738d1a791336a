#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/player_table.h"
#include "model/top_ten_table.h"

namespace tobulletin {

/// The players the sysop leaves out of the ranking (test characters, the game's deleted ones),
/// by the stems of their data files, matched in any letter case.
class ExcludedPlayers {
 public:
  ExcludedPlayers() = default;
  explicit ExcludedPlayers(std::vector<std::string> stems) : stems_(std::move(stems)) {}

  bool excludes(std::string_view fileStem) const;

 private:
  std::vector<std::string> stems_;
};

/// Offers player `n` of `table` to the top ten unless it is left out; one left out that its
/// experience would have ranked is counted as such, so it counts among no ranked players.
void offerUnlessExcluded(const ExcludedPlayers& excluded, PlayerTable& table, TopTenTable& topTen,
                         std::size_t n);

/// Whether `name` can be a stem of a DOS file name, and so name a player's data file: 1 to 8
/// characters, none of which DOS forbids in a name.
bool isPlayerStem(std::string_view name);

}  // namespace tobulletin
