/*
 * Matches players against the left-out stems and passes only the unmatched ones on to the top ten.
 */
#include "ranking/excluded_players.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/shown_bytes.h"
#include "ranking/top_ten.h"

namespace tobulletin {

bool ExcludedPlayers::excludes(std::string_view fileStem) const {
  return std::any_of(stems_.begin(), stems_.end(), [&](const std::string& stem) {
    return equalIgnoringAsciiCase(stem, fileStem);
  });
}

void offerUnlessExcluded(const ExcludedPlayers& excluded, PlayerTable& table, TopTenTable& topTen,
                         std::size_t n) {
  const Player& player = table.players[n];
  if (!excluded.excludes(player.fileStem.view())) return offerPlayer(topTen, n, player.experience);
  // Compared with an empty entry, not with the current tenth, so an excluded player that would
  // rank below the ten is counted too.
  if (player.experience > TopTenEntry{}.bestExperience) ++table.excludedRankable;
}

bool isPlayerStem(std::string_view name) {
  // Control bytes, the blank, the dot that starts an extension and the punctuation DOS reserves.
  const auto forbidden = [](char c) {
    return isControlByte(c) || c == ' ' || c == '.' || isDosReserved(c);
  };
  // The length is in bytes, so a code-page character above 0x7F counts as one.
  return !name.empty() && name.size() <= kStemWidth &&
         std::none_of(name.begin(), name.end(), forbidden);
}

}  // namespace tobulletin
