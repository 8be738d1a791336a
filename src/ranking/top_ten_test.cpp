/*
 * Runs one set of cases through two checks: the order of the ten after offering players in turn,
 * and the count of ranked players, which does not stop at ten. Each case lists experience by
 * player, the expected player indexes by rank, and that count. Player indexes start at 1, so 0
 * stands for an empty rank.
 */
#include "ranking/top_ten.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/ranked_players.h"

namespace tobulletin {
namespace {

struct RankingCase {
  const char* name;
  std::vector<std::int16_t> experience;  // of players 1, 2, ...
  std::vector<std::size_t> ranked;       // player index at ranks 1 to 10
  std::size_t placed;                    // players the ranking places, in the ten or below
  // GoogleTest finds this by argument-dependent lookup and prints the name in place of the
  // struct's raw bytes.
  friend void PrintTo(const RankingCase& c, std::ostream* out) { *out << c.name; }
};

TopTenTable rank(const std::vector<std::int16_t>& experience) {
  TopTenTable table{};
  for (std::size_t n = 0; n < experience.size(); ++n) offerPlayer(table, n + 1, experience[n]);
  return table;
}

class Ranking : public ::testing::TestWithParam<RankingCase> {};

TEST_P(Ranking, HoldsThePlayersWithTheMostExperienceEarlierFirstAmongEquals) {
  const TopTenTable table = rank(GetParam().experience);
  std::vector<std::size_t> ranked;
  for (const TopTenEntry& entry : table) ranked.push_back(entry.playerIndex);
  EXPECT_EQ(ranked, GetParam().ranked);
  for (std::size_t r = 0; r < kRankCount; ++r) {
    const TopTenEntry& entry = table[r];
    // This has to be tested first: index 0 would make the lookup below wrap to a huge subscript.
    if (entry.playerIndex == 0) {
      EXPECT_EQ(entry.bestExperience, 0);
    } else {
      EXPECT_EQ(entry.bestExperience, GetParam().experience[entry.playerIndex - 1]);
    }
  }
}

TEST_P(Ranking, CountsThePlayersItPlacesBeyondTheTenToo) {
  PlayerTable players;
  for (const std::int16_t experience : GetParam().experience)
    players.players.push_back(Player{.experience = experience});
  EXPECT_EQ(rankedPlayerCount(players), GetParam().placed);
}

// In InsertsInTheMiddle, 250 takes rank 4 from 200, then 150 lands between 200 and 100, giving 1,
// 2, 3, 6, 4, 7, 5. In EqualToRankTenStaysOut, the second 40 ties with rank ten and stays out,
// while 41 replaces player 10.
INSTANTIATE_TEST_SUITE_P(
    TopTen, Ranking,
    ::testing::Values(
        RankingCase{"NoPlayers", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        RankingCase{"NoneAboveZero", {0, -1, -32768}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        RankingCase{"LaterBestGoesFirst", {300, 200, 100, 400}, {4, 1, 2, 3, 0, 0, 0, 0, 0, 0}, 4},
        RankingCase{"InsertsInTheMiddle",
                    {500, 400, 300, 200, 100, 250, 150},
                    {1, 2, 3, 6, 4, 7, 5, 0, 0, 0},
                    7},
        RankingCase{"EqualPairEarlierFirst", {100, 100}, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
        RankingCase{"TwelveEqualKeepTheFirstTen",
                    std::vector<std::int16_t>(12, 7),
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                    12},
        RankingCase{"RisingElevenDropsTheFirst",
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                    {11, 10, 9, 8, 7, 6, 5, 4, 3, 2},
                    11},
        RankingCase{"EqualToRankTenStaysOut",
                    {100, 99, 98, 97, 96, 95, 94, 93, 50, 40, 40, 41},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 12},
                    12},
        RankingCase{"SignedComparison", {-1, 32767, 1, -32768}, {2, 3, 0, 0, 0, 0, 0, 0, 0, 0}, 2}),
    [](const ::testing::TestParamInfo<RankingCase>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be
      // unique.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace tobulletin
