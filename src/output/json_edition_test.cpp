/*
 * Checks the JSON edition of a ranked board, once as exact text and twice as parsed values.
 * editionOf builds a board, names the players' files and parses what jsonEdition returns, while
 * entry gives the expected form of one rank. Parsed objects compare equal whatever the order of
 * their keys, so only the empty board's test holds the layout and key order.
 */
#include "output/json_edition.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "support/boards.h"

namespace tobulletin {
namespace {

using nlohmann::json;
using testing::PlayerData;

/// The edition of a board whose players' files are named by `stems`, parsed back.
json editionOf(const std::vector<PlayerData>& players, const std::vector<std::string>& stems) {
  // The stems go in after the ranking, straight into the table, so jsonEdition has to read them
  // from there. Player numbers start at 1, hence stem 0 belongs to player 1.
  testing::RankedBoard board = testing::rankedBoard(players);
  for (std::size_t n = 0; n < stems.size(); ++n)
    board.table.players[n + 1].fileStem = ShortText<kDosStemWidth>::from(stems[n]);
  // The parse throws on malformed JSON or invalid UTF-8, which fails the test before any value is
  // compared.
  return json::parse(jsonEdition(board.table, board.topTen));
}

json entry(int rank, const std::string& name, int level, int experience, int gold,
           const std::string& file) {
  return {{"rank", rank}, {"name", name}, {"level", level}, {"experience", experience},
          {"gold", gold}, {"file", file}};
}

TEST(JsonEdition, AnEmptyBoardIsTheHeadAndAnEmptyTopTen) {
  const testing::RankedBoard board = testing::rankedBoard({});
  EXPECT_EQ(jsonEdition(board.table, board.topTen),
            "{\n"
            "  \"format\": 1,\n"
            "  \"game\": \"Threx & Olvane\",\n"
            "  \"players\": 0,\n"
            "  \"ranked\": 0,\n"
            "  \"topTen\": []\n"
            "}\n");
}

TEST(JsonEdition, ThreePlayersAreRankedWithCleanNamesAndTheirFiles) {
  // Each player is given as name, experience, level, gold, whereas entry takes the level before
  // the experience. The first two tie at 1234 and keep their table order; the fourth has no
  // experience, so it counts among the 4 players but not the 3 ranked.
  const json edition = editionOf({{"Kestrel", 1234, 12, 250},
                                  {"J\x94rg \"\\\" \xdb\x1b", 1234, -3, -32768},
                                  {"<b>Mara</b>", 40, 32767, 0},
                                  {"Never Played", 0, 1, 0}},
                                 {"KESTREL", "JORG", "m\x84ra", "NEW"});
  const json expected = {
      {"format", 1},
      {"game", "Threx & Olvane"},
      {"players", 4},
      {"ranked", 3},
      {"topTen",
       {entry(1, "Kestrel", 12, 1234, 250, "KESTREL"),
        entry(2, "J\xc3\xb6rg \"\\\" \xe2\x96\x88?", -3, 1234, -32768, "JORG"),
        entry(3, "<b>Mara</b>", 32767, 40, 0, "m\xc3\xa4ra")}},
  };
  EXPECT_EQ(edition, expected);
}

TEST(JsonEdition, AFullBoardHoldsTenRanksInOrder) {
  std::vector<PlayerData> players;
  std::vector<std::string> stems;
  for (int n = 1; n <= 12; ++n) {
    players.push_back({"Player " + std::to_string(n), static_cast<std::int16_t>(n * 100),
                       static_cast<std::int16_t>(n), static_cast<std::int16_t>(n * 10)});
    stems.push_back("P" + std::to_string(n));
  }
  const json edition = editionOf(players, stems);
  EXPECT_EQ(edition["players"], 12);
  EXPECT_EQ(edition["ranked"], 12);
  ASSERT_EQ(edition["topTen"].size(), 10u);
  for (int rank = 1; rank <= 10; ++rank) {
    // Experience grows with the player number, so the ranks run backwards: rank 1 is player 12,
    // rank 10 is player 3, and players 1 and 2 drop out.
    const int n = 13 - rank;
    EXPECT_EQ(
        edition["topTen"][static_cast<std::size_t>(rank - 1)],
        entry(rank, "Player " + std::to_string(n), n, n * 100, n * 10, "P" + std::to_string(n)));
  }
}

}  // namespace
}  // namespace tobulletin
