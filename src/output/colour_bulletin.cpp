#include "output/colour_bulletin.h"

#include <string>

#include "model/bulletin_config.h"
#include "output/rank_label.h"
#include "output/shown_name.h"

namespace tobulletin {
namespace {

/// A control sequence: the prefix, then `text`.
std::string csi(std::string_view text) {
  return std::string(csiPrefix) + std::string(text);
}

/// The cursor move to `row`, `column`, counted from 1: each piece of the screen is placed by its
/// own position, so none depends on the width of what was printed before it.
std::string at(std::size_t row, std::size_t column) {
  // Row comes first and both count from 1, so at(4, 25) ends in "4;25H".
  return csi(std::to_string(row) + ";" + std::to_string(column) + "H");
}

void printRankRow(PrintChannel& bulletin, std::size_t rank, const Player& player) {
  // Rank 1 lands on screen row 4 and rank 10 on row 13, below the heading and above the footer at
  // row 15.
  const std::size_t row = rank + 3;
  // Bold set by "1;32m" stays on, since "34m" and "32m" change only the colour.
  bulletin.printText(at(row, 1) + csi("1;31m") + rankLabel(rank) + csi("1;32m") +
                     shownName(player.displayName.view()) + at(row, 25) + csi("34mLevel") +
                     csi("32m"));
  bulletin.printNumber(player.level);
  bulletin.printText(at(row, 35) + csi("31mExperience:") + csi("32m"));
  bulletin.printNumber(player.experience);
  bulletin.printText(at(row, 56) + csi("31mGold:") + csi("32m"));
  bulletin.printNumber(player.gold);
  bulletin.endLine();
}

void printLine(PrintChannel& bulletin, const std::string& text) {
  bulletin.printText(text);
  bulletin.endLine();
}

}  // namespace

void writeColourBulletin(PrintChannel& bulletin, const PlayerTable& table,
                         const TopTenTable& topTen) {
  printLine(bulletin, "\x0c");
  printLine(bulletin, at(1, 33) + csi("1;31mThrex ") + csi("0m& ") + csi("1;37mOlvane"));
  printLine(bulletin, at(2, 1) + std::string(35, '-') + csi("1;33mBulletin") + csi("0m") +
                          std::string(37, '-'));
  // An empty rank has index 0 and prints players[0], so that entry must exist and hold an empty
  // name and zeros.
  for (std::size_t rank = 1; rank <= kRankCount; ++rank)
    printRankRow(bulletin, rank, table.players[topTen[rank - 1].playerIndex]);
  printLine(bulletin, csi("1;37m") + csi("15;5HBulletin Created by ") + csi("35mThrex and Olvane") +
                          csi("37m Automatic Bulletin Creator!"));
  printLine(bulletin, csi("1;30m") + at(16, 22) + std::string(creditNotice));
}

}  // namespace tobulletin
