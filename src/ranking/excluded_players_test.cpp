/*
 * Checks that exclusion matches whole stems in any letter case, that a left-out player takes no
 * rank and leaves the ranked count, and which names can be stems. The ranking test offers a built
 * table's players one by one, then reads both the ten and the count.
 */
#include "ranking/excluded_players.h"

#include <gtest/gtest.h>

#include "model/ranked_players.h"

namespace tobulletin {
namespace {

TEST(ExcludedPlayers, AreMatchedByTheirFileStemInAnyLetterCase) {
  const ExcludedPlayers excluded({"TestChar", "GONE"});
  for (const char* stem : {"TESTCHAR", "testchar", "TestChar", "gone"})
    EXPECT_TRUE(excluded.excludes(stem)) << stem;
  // A listed stem's prefix and a longer name that begins with it both miss.
  for (const char* stem : {"TESTCHA", "TESTCHARS", "", "KESTREL"})
    EXPECT_FALSE(excluded.excludes(stem)) << stem;
  EXPECT_FALSE(ExcludedPlayers().excludes("KESTREL"));
}

PlayerTable tableOf(const std::vector<std::pair<const char*, std::int16_t>>& players) {
  PlayerTable table;
  for (const auto& [stem, experience] : players) {
    Player& player = table.players.emplace_back();
    player.fileStem = ShortText<kStemWidth>::from(stem);
    player.experience = experience;
  }
  return table;
}

TEST(ExcludedPlayers, TakeNoRankAndCountAmongNoRankedPlayers) {
  PlayerTable table = tableOf({{"KESTREL", 500}, {"TEST", 900}, {"MARA", 300}, {"GONE", -5}});
  const ExcludedPlayers excluded({"test", "gone"});
  TopTenTable topTen{};
  for (std::size_t n = 1; n <= table.playerCount(); ++n)
    offerUnlessExcluded(excluded, table, topTen, n);
  EXPECT_EQ(topTen[0].playerIndex, 1u);  // Kestrel moves up to first
  EXPECT_EQ(topTen[1].playerIndex, 3u);
  EXPECT_EQ(topTen[2].playerIndex, 0u);
  // KESTREL, TEST and MARA are above zero and TEST is left out, giving 2; GONE at -5 must not be
  // subtracted too.
  EXPECT_EQ(rankedPlayerCount(table), 2u);  // a player left out with no experience ranks anyway
}

TEST(PlayerStem, IsOneToEightCharactersThatDosAllowsInAName) {
  // Byte 0x94 passes, since bytes above 0x7F are allowed, while 0x7F itself is refused below.
  for (const char* name : {"A", "KESTREL", "12345678", "mara", "J\x94RG", "A-B_C~!", "#$%&'()@"})
    EXPECT_TRUE(isPlayerStem(name)) << name;
  for (const char* name : {"",    "123456789", "KESTREL.DAT", "A B",   " A",   "A*",   "A?",
                           "A/B", "A\\B",      "A:",          "\"A\"", "A|B",  "A,B",  "A;B",
                           "A=B", "A+B",       "A<B",         "A[B]",  "A\tB", "A\x7f"})
    EXPECT_FALSE(isPlayerStem(name)) << name;
}

}  // namespace
}  // namespace tobulletin
