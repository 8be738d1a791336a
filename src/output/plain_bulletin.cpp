/*
 * Prints a title, a rule and a blank line, then one row for each of the ten ranks, item by item
 * through the channel.
 */
#include "output/plain_bulletin.h"

#include <string>

#include "output/rank_label.h"
#include "output/shown_name.h"

namespace tobulletin {

void writePlainBulletin(PrintChannel& bulletin, const PlayerTable& table,
                        const TopTenTable& topTen) {
  bulletin.printText(std::string(33, ' ') + "Threx & Olvane");
  bulletin.endLine();
  bulletin.printText(std::string(35, '-') + "Bulletin" + std::string(37, '-'));
  bulletin.endLine();
  bulletin.printText("");
  bulletin.endLine();
  for (std::size_t rank = 1; rank <= kRankCount; ++rank) {
    // A rank without a player has index 0 and is printed from that entry, so it still takes a row,
    // with no name and zeros.
    const Player& player = table.players[topTen[rank - 1].playerIndex];
    bulletin.printText(rankLabel(rank) + shownName(player.displayName.view()) + "   Level");
    bulletin.printNumber(player.level);
    bulletin.printText("Experience:");
    bulletin.printNumber(player.experience);
    bulletin.printText("    Gold:");
    bulletin.printNumber(player.gold);
    bulletin.endLine();
  }
}

}  // namespace tobulletin
