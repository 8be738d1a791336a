#pragma once

#include <algorithm>
#include <cstddef>

#include "model/player_table.h"
#include "model/top_ten_table.h"

namespace tobulletin {

/// How many players of `table` hold a rank: those with experience above 0, which is what an
/// empty rank holds. Beyond ten of them, the rest rank below the top ten. Index 0, the empty
/// player, has no experience and so never counts.
inline std::size_t rankedPlayerCount(const PlayerTable& table) {
  const auto ranks = [](const Player& player) {
    return player.experience > TopTenEntry{}.bestExperience;
  };
  return static_cast<std::size_t>(std::count_if(table.players.begin(), table.players.end(), ranks));
}

}  // namespace tobulletin
