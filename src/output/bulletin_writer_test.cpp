/*
 * Runs both bulletin writers over one shared list of boards and compares the complete output of
 * each with stated bytes. A board travels from boards() through the parameterised fixture to
 * bulletinOf, which takes the writer and the players, so one new entry in the list adds a case for
 * both writers. The expected strings spell out the rows that hold a player and leave the text
 * around them to colourBulletin and plainBulletin. The last test stands outside the fixture and
 * measures the credit line of the colour bulletin against the width of the screen.
 */
#include "output/bulletin_writer.h"

#include <gtest/gtest.h>

#include "output/colour_bulletin.h"
#include "output/plain_bulletin.h"
#include "support/boards.h"
#include "support/bulletin_bytes.h"

namespace tobulletin::testing {
namespace {

/// A board, and each bulletin of it as the rows a caller reads, stated byte for byte.
struct BoardCase {
  // Becomes the last part of the test's name, as the naming lambda below returns it unchanged.
  // GoogleTest takes only letters, digits and underscores there and wants every name to be unique,
  // so a blank, a hyphen or a repeated name stops the run.
  std::string name;
  // In listing order, which decides between players of equal experience. The braces hold name,
  // experience, level and gold, while a row prints level before experience: {"KESTREL", 1234, 12,
  // 250} gives Level 12, Experience: 1234, Gold: 250.
  std::vector<PlayerData> players;
  // A row opens with its own cursor address on screen row rank + 3, so rank 1 starts with
  // \x1b[4;1H and rank 10 with \x1b[13;1H. The name fills 17 columns behind the three-character
  // label, and the next address then moves to column 25. A number carries a blank or its minus
  // sign in front and one blank behind, so level 12 is " 12 " and level -3 is "-3 ".
  std::string colour;
  // Without cursor addresses the layout rests on blanks alone. The label takes 3 columns and the
  // padded name 20, which puts Level at column 24 in every row; the later words shift with the
  // width of the numbers before them, so they do not line up from row to row.
  std::string plain;
};

// Ten players listed in rank order, one for each rank. Experience falls from 999 to 990 while the
// level equals the rank, so a row in the wrong place shows at once. The gold is the lowest 16-bit
// value, the widest number a row can hold at six characters.
std::vector<PlayerData> tenPlayers() {
  std::vector<PlayerData> players;
  // The casts are required: 1000 - n and n are int variables, and braces refuse to narrow them to
  // 16 bits. The constant -32768 fits and needs none.
  for (int n = 1; n <= 10; ++n)
    players.push_back({"Player " + std::to_string(n), static_cast<std::int16_t>(1000 - n),
                       static_cast<std::int16_t>(n), -32768});
  return players;
}

// Two players more than there are ranks, listed from the weakest up, so ranking has to reverse the
// order and drop the rest. P12 with 1200 comes first and P3 with 300 takes rank 10, while P2 and
// P1 with 200 and 100 are left out. Rank 10 has no blank between label and name, hence "10.P3",
// and the negative levels put a minus sign where a blank would stand, as in "Level-12".
std::vector<PlayerData> twelvePlayers() {
  std::vector<PlayerData> players;
  // Steps of 100 keep all twelve values different, so no tie can blur which two players fall out.
  for (int n = 1; n <= 12; ++n)
    players.push_back({"P" + std::to_string(n), static_cast<std::int16_t>(100 * n),
                       static_cast<std::int16_t>(-n), -32768});
  return players;
}

/// The boards, built on first use: their bytes use constants of other files, made by then.
const std::vector<BoardCase>& boards() {
  // A player with experience 0 or -5 gets no row, though listed. Equal values keep listing order:
  // with Mara Quill 40, Kestrel 900 and Ash 40, the ranks are Kestrel, Mara Quill, Ash. In the
  // last board each control byte of a name turns into one question mark, so the width holds: the
  // first name has 14 bytes, shows 14 characters and gets 3 blanks to reach 17. Bytes from 0x80
  // up, such as \xb1 and \xdb, pass unchanged. The colour writer prints ten rank rows for any
  // board, so the helper must supply those not stated here.
  static const std::vector<BoardCase> cases{
      {"SampleBoard", sampleBoardPlayers(), sampleColourBulletin(), samplePlainBulletin()},
      {"EmptyBoard", {}, colourBulletin({}), plainBulletin({})},
      {"WorkedRows",
       {{"KESTREL", 1234, 12, 250}, {"MARA QUILL", 5, -3, 0}},
       colourBulletin({
           "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "KESTREL          \x1b[4;25H" + kBlue +
               "Level" + kGreen + " 12 \x1b[4;35H" + kRed + "Experience:" + kGreen +
               " 1234 \x1b[4;56H" + kRed + "Gold:" + kGreen + " 250 \r\n",
           "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "MARA QUILL       \x1b[5;25H" + kBlue +
               "Level" + kGreen + "-3 \x1b[5;35H" + kRed + "Experience:" + kGreen +
               " 5 \x1b[5;56H" + kRed + "Gold:" + kGreen + " 0 \r\n",
       }),
       plainBulletin({
           "1. KESTREL             Level 12 Experience: 1234     Gold: 250 \r\n",
           "2. MARA QUILL          Level-3 Experience: 5     Gold: 0 \r\n",
       })},
      {"ZeroExperienceIsNotRankedAndTiesKeepListingOrder",
       {{"Mara Quill", 40, 12345, -7},
        {"Kestrel", 900, -3, 0},
        {"Nobody", 0, 1, 1},
        {"Ash", 40, 2, 32767}},
       colourBulletin({
           "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "Kestrel          \x1b[4;25H" + kBlue +
               "Level" + kGreen + "-3 \x1b[4;35H" + kRed + "Experience:" + kGreen +
               " 900 \x1b[4;56H" + kRed + "Gold:" + kGreen + " 0 \r\n",
           "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "Mara Quill       \x1b[5;25H" + kBlue +
               "Level" + kGreen + " 12345 \x1b[5;35H" + kRed + "Experience:" + kGreen +
               " 40 \x1b[5;56H" + kRed + "Gold:" + kGreen + "-7 \r\n",
           "\x1b[6;1H" + kBoldRed + "3. " + kBoldGreen + "Ash              \x1b[6;25H" + kBlue +
               "Level" + kGreen + " 2 \x1b[6;35H" + kRed + "Experience:" + kGreen +
               " 40 \x1b[6;56H" + kRed + "Gold:" + kGreen + " 32767 \r\n",
       }),
       plainBulletin({
           "1. Kestrel             Level-3 Experience: 900     Gold: 0 \r\n",
           "2. Mara Quill          Level 12345 Experience: 40     Gold:-7 \r\n",
           "3. Ash                 Level 2 Experience: 40     Gold: 32767 \r\n",
       })},
      {"NegativeExperienceIsNotRankedAndTiesKeepListingOrder",
       {{"Low", 10, 1, 5}, {"Unranked", -5, 2, 7}, {"High", 300, 99, -1}, {"Tie", 10, 3, 32767}},
       colourBulletin({
           "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "High             \x1b[4;25H" + kBlue +
               "Level" + kGreen + " 99 \x1b[4;35H" + kRed + "Experience:" + kGreen +
               " 300 \x1b[4;56H" + kRed + "Gold:" + kGreen + "-1 \r\n",
           "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "Low              \x1b[5;25H" + kBlue +
               "Level" + kGreen + " 1 \x1b[5;35H" + kRed + "Experience:" + kGreen +
               " 10 \x1b[5;56H" + kRed + "Gold:" + kGreen + " 5 \r\n",
           "\x1b[6;1H" + kBoldRed + "3. " + kBoldGreen + "Tie              \x1b[6;25H" + kBlue +
               "Level" + kGreen + " 3 \x1b[6;35H" + kRed + "Experience:" + kGreen +
               " 10 \x1b[6;56H" + kRed + "Gold:" + kGreen + " 32767 \r\n",
       }),
       plainBulletin({
           "1. High                Level 99 Experience: 300     Gold:-1 \r\n",
           "2. Low                 Level 1 Experience: 10     Gold: 5 \r\n",
           "3. Tie                 Level 3 Experience: 10     Gold: 32767 \r\n",
       })},
      {"TenPlayersTwoDigitRowsFromRankSeven", tenPlayers(),
       colourBulletin({
           "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "Player 1         \x1b[4;25H" + kBlue +
               "Level" + kGreen + " 1 \x1b[4;35H" + kRed + "Experience:" + kGreen +
               " 999 \x1b[4;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "Player 2         \x1b[5;25H" + kBlue +
               "Level" + kGreen + " 2 \x1b[5;35H" + kRed + "Experience:" + kGreen +
               " 998 \x1b[5;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[6;1H" + kBoldRed + "3. " + kBoldGreen + "Player 3         \x1b[6;25H" + kBlue +
               "Level" + kGreen + " 3 \x1b[6;35H" + kRed + "Experience:" + kGreen +
               " 997 \x1b[6;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[7;1H" + kBoldRed + "4. " + kBoldGreen + "Player 4         \x1b[7;25H" + kBlue +
               "Level" + kGreen + " 4 \x1b[7;35H" + kRed + "Experience:" + kGreen +
               " 996 \x1b[7;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[8;1H" + kBoldRed + "5. " + kBoldGreen + "Player 5         \x1b[8;25H" + kBlue +
               "Level" + kGreen + " 5 \x1b[8;35H" + kRed + "Experience:" + kGreen +
               " 995 \x1b[8;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[9;1H" + kBoldRed + "6. " + kBoldGreen + "Player 6         \x1b[9;25H" + kBlue +
               "Level" + kGreen + " 6 \x1b[9;35H" + kRed + "Experience:" + kGreen +
               " 994 \x1b[9;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[10;1H" + kBoldRed + "7. " + kBoldGreen + "Player 7         \x1b[10;25H" + kBlue +
               "Level" + kGreen + " 7 \x1b[10;35H" + kRed + "Experience:" + kGreen +
               " 993 \x1b[10;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[11;1H" + kBoldRed + "8. " + kBoldGreen + "Player 8         \x1b[11;25H" + kBlue +
               "Level" + kGreen + " 8 \x1b[11;35H" + kRed + "Experience:" + kGreen +
               " 992 \x1b[11;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[12;1H" + kBoldRed + "9. " + kBoldGreen + "Player 9         \x1b[12;25H" + kBlue +
               "Level" + kGreen + " 9 \x1b[12;35H" + kRed + "Experience:" + kGreen +
               " 991 \x1b[12;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[13;1H" + kBoldRed + "10." + kBoldGreen + "Player 10        \x1b[13;25H" + kBlue +
               "Level" + kGreen + " 10 \x1b[13;35H" + kRed + "Experience:" + kGreen +
               " 990 \x1b[13;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
       }),
       plainBulletin({
           "1. Player 1            Level 1 Experience: 999     Gold:-32768 \r\n",
           "2. Player 2            Level 2 Experience: 998     Gold:-32768 \r\n",
           "3. Player 3            Level 3 Experience: 997     Gold:-32768 \r\n",
           "4. Player 4            Level 4 Experience: 996     Gold:-32768 \r\n",
           "5. Player 5            Level 5 Experience: 995     Gold:-32768 \r\n",
           "6. Player 6            Level 6 Experience: 994     Gold:-32768 \r\n",
           "7. Player 7            Level 7 Experience: 993     Gold:-32768 \r\n",
           "8. Player 8            Level 8 Experience: 992     Gold:-32768 \r\n",
           "9. Player 9            Level 9 Experience: 991     Gold:-32768 \r\n",
           "10.Player 10           Level 10 Experience: 990     Gold:-32768 \r\n",
       })},
      {"TwelvePlayersRankTenTouchesItsName", twelvePlayers(),
       colourBulletin({
           "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "P12              \x1b[4;25H" + kBlue +
               "Level" + kGreen + "-12 \x1b[4;35H" + kRed + "Experience:" + kGreen +
               " 1200 \x1b[4;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "P11              \x1b[5;25H" + kBlue +
               "Level" + kGreen + "-11 \x1b[5;35H" + kRed + "Experience:" + kGreen +
               " 1100 \x1b[5;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[6;1H" + kBoldRed + "3. " + kBoldGreen + "P10              \x1b[6;25H" + kBlue +
               "Level" + kGreen + "-10 \x1b[6;35H" + kRed + "Experience:" + kGreen +
               " 1000 \x1b[6;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[7;1H" + kBoldRed + "4. " + kBoldGreen + "P9               \x1b[7;25H" + kBlue +
               "Level" + kGreen + "-9 \x1b[7;35H" + kRed + "Experience:" + kGreen +
               " 900 \x1b[7;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[8;1H" + kBoldRed + "5. " + kBoldGreen + "P8               \x1b[8;25H" + kBlue +
               "Level" + kGreen + "-8 \x1b[8;35H" + kRed + "Experience:" + kGreen +
               " 800 \x1b[8;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[9;1H" + kBoldRed + "6. " + kBoldGreen + "P7               \x1b[9;25H" + kBlue +
               "Level" + kGreen + "-7 \x1b[9;35H" + kRed + "Experience:" + kGreen +
               " 700 \x1b[9;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[10;1H" + kBoldRed + "7. " + kBoldGreen + "P6               \x1b[10;25H" + kBlue +
               "Level" + kGreen + "-6 \x1b[10;35H" + kRed + "Experience:" + kGreen +
               " 600 \x1b[10;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[11;1H" + kBoldRed + "8. " + kBoldGreen + "P5               \x1b[11;25H" + kBlue +
               "Level" + kGreen + "-5 \x1b[11;35H" + kRed + "Experience:" + kGreen +
               " 500 \x1b[11;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[12;1H" + kBoldRed + "9. " + kBoldGreen + "P4               \x1b[12;25H" + kBlue +
               "Level" + kGreen + "-4 \x1b[12;35H" + kRed + "Experience:" + kGreen +
               " 400 \x1b[12;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
           "\x1b[13;1H" + kBoldRed + "10." + kBoldGreen + "P3               \x1b[13;25H" + kBlue +
               "Level" + kGreen + "-3 \x1b[13;35H" + kRed + "Experience:" + kGreen +
               " 300 \x1b[13;56H" + kRed + "Gold:" + kGreen + "-32768 \r\n",
       }),
       plainBulletin({
           "1. P12                 Level-12 Experience: 1200     Gold:-32768 \r\n",
           "2. P11                 Level-11 Experience: 1100     Gold:-32768 \r\n",
           "3. P10                 Level-10 Experience: 1000     Gold:-32768 \r\n",
           "4. P9                  Level-9 Experience: 900     Gold:-32768 \r\n",
           "5. P8                  Level-8 Experience: 800     Gold:-32768 \r\n",
           "6. P7                  Level-7 Experience: 700     Gold:-32768 \r\n",
           "7. P6                  Level-6 Experience: 600     Gold:-32768 \r\n",
           "8. P5                  Level-5 Experience: 500     Gold:-32768 \r\n",
           "9. P4                  Level-4 Experience: 400     Gold:-32768 \r\n",
           "10.P3                  Level-3 Experience: 300     Gold:-32768 \r\n",
       })},
      {"ControlBytesOfANameBecomeQuestionMarksAndGlyphsStay",
       {{"\x1b[2J\x1b]0;x\x07\xb1\xdb\x0d\x0a", 5, 1, 1}, {"\x1b[2J\x07\xdb\xb0 ok\x7f", 1, 1, 1}},
       colourBulletin({
           "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "?[2J?]0;x?\xb1\xdb??   \x1b[4;25H" +
               kBlue + "Level" + kGreen + " 1 \x1b[4;35H" + kRed + "Experience:" + kGreen +
               " 5 \x1b[4;56H" + kRed + "Gold:" + kGreen + " 1 \r\n",
           "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "?[2J?\xdb\xb0 ok?      \x1b[5;25H" +
               kBlue + "Level" + kGreen + " 1 \x1b[5;35H" + kRed + "Experience:" + kGreen +
               " 1 \x1b[5;56H" + kRed + "Gold:" + kGreen + " 1 \r\n",
       }),
       plainBulletin({
           "1. ?[2J?]0;x?\xb1\xdb??      Level 1 Experience: 5     Gold: 1 \r\n",
           "2. ?[2J?\xdb\xb0 ok?         Level 1 Experience: 1     Gold: 1 \r\n",
       })},
  };
  // The reference stays valid after the call because the list is static and lives until the
  // program ends.
  return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoardCase. Without it a failing case would be described by a dump of the struct's raw bytes
// instead of the board's name.
void PrintTo(const BoardCase& board, std::ostream* out) {
  *out << board.name;
}

// The leading :: is needed, since inside this namespace a plain testing means tobulletin::testing.
// The fixture holds no state; a test gets its board from GetParam().
class BulletinWriters : public ::testing::TestWithParam<BoardCase> {};

// One comparison of the whole string covers the header, the ten rank rows, the footer and their
// order, so a stray or missing byte anywhere fails the case.
TEST_P(BulletinWriters, ColourBulletinIsTheStatedBytes) {
  EXPECT_EQ(bulletinOf(writeColourBulletin, GetParam().players), GetParam().colour);
}

// Kept apart from the colour check so that a board failing in one bulletin still reports on the
// other.
TEST_P(BulletinWriters, PlainBulletinIsTheStatedBytes) {
  EXPECT_EQ(bulletinOf(writePlainBulletin, GetParam().players), GetParam().plain);
}

// GoogleTest evaluates boards() when it registers the parameterised tests, after the static
// initialisers have run, and not while this file's own statics are being set up. That is what lets
// the cases use string constants defined elsewhere.
INSTANTIATE_TEST_SUITE_P(Boards, BulletinWriters, ::testing::ValuesIn(boards()),
                         [](const ::testing::TestParamInfo<BoardCase>& board) {
                           // Gives names such as
                           // Boards/BulletinWriters.PlainBulletinIsTheStatedBytes/WorkedRows;
                           // without this function the cases would be known by their index.
                           return board.param.name;
                         });

// A caller's screen has 80 columns: a longer credit line would wrap below the board.
TEST(ColourBulletin, EndsWithTheCreditLineWholeWithinTheLastColumn) {
  const std::string bytes = bulletinOf(writeColourBulletin, sampleBoardPlayers());
  // Colour first, then position, in the order the writer sends them; swapped, the text would look
  // the same on screen but this search would fail.
  const std::string creditAt = kBoldBlack + "\x1b[16;22H";
  // Searches from the end, as the credit line is the last thing printed.
  const std::size_t start = bytes.rfind(creditAt);
  // Must stop the test here: adding the 15 bytes of creditAt to npos would wrap round to 14, and
  // the checks below would measure unrelated text.
  ASSERT_NE(start, std::string::npos);
  const std::string line = bytes.substr(start + creditAt.size());
  // Also guards the subtraction below, which would wrap round on a line shorter than two bytes.
  ASSERT_TRUE(line.ends_with("\r\n"));
  const std::string shown = line.substr(0, line.size() - 2);
  EXPECT_TRUE(shown.starts_with("tobulletin " TOBULLETIN_VERSION ", ")) << shown;
  // Makes the byte count a column count: an escape sequence would add bytes without width, and a
  // line break would mean that more than the credit line follows the address.
  EXPECT_EQ(shown.find_first_of("\x1b\r\n"), std::string::npos) << shown;
  // The text starts at column 22, so 21 columns lie before it and 59 characters end exactly at
  // column 80.
  EXPECT_LE(21 + shown.size(), 80u) << shown;
}

}  // namespace
}  // namespace tobulletin::testing
