#pragma once

#include <algorithm>
#include <cstddef>

#include "model/player_table.h"
#include "model/top_ten_table.h"

namespace tobulletin {

/// How many players of `table` hold a rank: those with experience above 0, which is what an
/// empty rank holds. Beyond ten of them, the rest rank below the top ten. Index 0, the empty
/// player, has no experience and so never counts, and neither do the players left out.
inline std::size_t rankedPlayerCount(const PlayerTable& table) {
  const auto ranks = [](const Player& player) {
    return player.experience > TopTenEntry{}.bestExperience;
  };
  const auto rankable = std::count_if(table.players.begin(), table.players.end(), ranks);
  return static_cast<std::size_t>(rankable) - table.excludedRankable;
}

}  // namespace tobulletin
