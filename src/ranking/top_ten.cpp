#include "ranking/top_ten.h"

#include <algorithm>

namespace tobulletin {

void offerPlayer(TopTenTable& table, std::size_t playerIndex, std::int16_t experience) {
  const auto rank = std::find_if(table.begin(), table.end(), [&](const TopTenEntry& entry) {
    return experience > entry.bestExperience;
  });
  if (rank == table.end()) return;
  std::move_backward(rank, table.end() - 1, table.end());
  *rank = TopTenEntry{experience, playerIndex};
}

std::size_t rankedPlayerCount(const PlayerTable& table) {
  // Index 0, the empty player, has no experience and so never counts.
  return static_cast<std::size_t>(std::count_if(
      table.players.begin(), table.players.end(),
      [](const Player& player) { return player.experience > TopTenEntry{}.bestExperience; }));
}

}  // namespace tobulletin
