/*
 * Compares the plain bulletin byte for byte with rows put together from their parts, for empty,
 * partly filled and full boards. The helpers take numbers as finished text, with sign and closing
 * blank, so the expected spacing doesn't depend on the code that formats numbers.
 */
#include "output/plain_bulletin.h"

#include <gtest/gtest.h>

#include "support/boards.h"

namespace tobulletin {
namespace {

using testing::PlayerData;

// The three lines take 49, 82 and 2 bytes with their line ends, 133 in all.
const std::string kHeader = std::string(33, ' ') + "Threx & Olvane\r\n" + std::string(35, '-') +
                            "Bulletin" + std::string(37, '-') + "\r\n\r\n";

/// A rank row as the plain bulletin lays it out.
std::string row(const std::string& label, const std::string& name, const std::string& level,
                const std::string& experience, const std::string& gold) {
  return label + name + "   Level" + level + "Experience:" + experience + "    Gold:" + gold +
         "\r\n";
}

// An empty rank has no name at all, not even padding, so its row is shorter than a player's.
std::string emptyRow(const std::string& label) {
  return row(label, "", " 0 ", " 0 ", " 0 ");
}

std::string bulletinOf(const std::vector<PlayerData>& players) {
  return testing::bulletinOf(writePlainBulletin, players);
}

// A name is padded to 17 characters and three blanks follow. A minus sign takes the place of the
// blank before a number, hence "Level-3".
TEST(PlainBulletin, MatchesTheWorkedRows) {
  const std::string bytes = bulletinOf({{"KESTREL", 1234, 12, 250}, {"MARA QUILL", 5, -3, 0}});
  EXPECT_NE(bytes.find("1. KESTREL             Level 12 Experience: 1234     Gold: 250 \r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("2. MARA QUILL          Level-3 Experience: 5     Gold: 0 \r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\r\n9.    Level 0 Experience: 0     Gold: 0 \r\n"), std::string::npos);
}

TEST(PlainBulletin, EmptyBoardIsTheHeaderAndTenEmptyRanks) {
  std::string expected = kHeader;
  for (const char* label : {"1. ", "2. ", "3. ", "4. ", "5. ", "6. ", "7. ", "8. ", "9. ", "10."})
    expected += emptyRow(label);
  const std::string bytes = bulletinOf({});
  EXPECT_EQ(bytes, expected);
  // The header's 133 bytes and ten empty rows of 42 bytes each.
  EXPECT_EQ(bytes.size(), 553u);
}

// Negative experience earns no rank, and of the two players with 10 the one listed first comes
// first. That fills three ranks and leaves seven empty.
TEST(PlainBulletin, ThreePlayersInRankOrderThenEmptyRanks) {
  const std::string bytes = bulletinOf(
      {{"Low", 10, 1, 5}, {"Unranked", -5, 2, 7}, {"High", 300, 99, -1}, {"Tie", 10, 3, 32767}});
  std::string expected = kHeader + row("1. ", "High             ", " 99 ", " 300 ", "-1 ") +
                         row("2. ", "Low              ", " 1 ", " 10 ", " 5 ") +
                         row("3. ", "Tie              ", " 3 ", " 10 ", " 32767 ");
  for (const char* label : {"4. ", "5. ", "6. ", "7. ", "8. ", "9. ", "10."})
    expected += emptyRow(label);
  EXPECT_EQ(bytes, expected);
}

TEST(PlainBulletin, FullBoardRankTenTouchesItsName) {
  std::vector<PlayerData> players;
  for (int n = 1; n <= 12; ++n)
    players.push_back({"P" + std::to_string(n), static_cast<std::int16_t>(100 * n),
                       static_cast<std::int16_t>(-n), static_cast<std::int16_t>(-32768)});
  const std::string bytes = bulletinOf(players);
  std::string expected = kHeader;
  for (int rank = 1; rank <= 10; ++rank) {
    // Rank 1 is P12 with 1200 experience and rank 10 is P3 with 300.
    const int n = 13 - rank;
    std::string name = "P" + std::to_string(n);
    name.resize(17, ' ');
    // Every label is three characters wide, so "10." has no blank left before the name.
    const std::string label = rank == 10 ? "10." : std::to_string(rank) + ". ";
    expected += row(label, name, "-" + std::to_string(n) + " ", " " + std::to_string(100 * n) + " ",
                    "-32768 ");
  }
  EXPECT_EQ(bytes, expected);
  EXPECT_NE(bytes.find("\r\n10.P3                  Level-3 "), std::string::npos);
}

// Escape, bell and delete each become one question mark, so the name keeps its 11 characters and
// gets six blanks of padding. The bytes 0xdb and 0xb0 are glyphs and stay.
TEST(PlainBulletin, ControlBytesOfANameBecomeQuestionMarksAndGlyphsStay) {
  const std::string name = "\x1b[2J\x07\xdb\xb0 ok\x7f";
  const std::string bytes = bulletinOf({{name, 1, 1, 1}});
  EXPECT_NE(bytes.find("1. ?[2J?\xdb\xb0 ok?         Level 1 "), std::string::npos);
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace tobulletin
