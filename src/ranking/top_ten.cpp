/*
 * Inserts each offered player in place, which keeps the ranks in falling order.
 */
#include "ranking/top_ten.h"

#include <algorithm>

namespace tobulletin {

void offerPlayer(TopTenTable& table, std::size_t playerIndex, std::int16_t experience) {
  const auto rank = std::find_if(table.begin(), table.end(), [&](const TopTenEntry& entry) {
    return experience > entry.bestExperience;
  });
  if (rank == table.end()) return;
  // The tenth entry drops out; at rank ten nothing moves.
  std::move_backward(rank, table.end() - 1, table.end());
  *rank = TopTenEntry{experience, playerIndex};
}

}  // namespace tobulletin
