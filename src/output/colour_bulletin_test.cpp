/*
 * Checks the colour bulletin against text put together here a second time, from its own colour
 * constants and row builder. A test joins kHeader, ten rows and kFooter and compares the result
 * with the output for a few players. The first test uses literal bytes instead, which guards
 * against an error shared by the writer and these builders.
 */
#include "output/colour_bulletin.h"

#include <gtest/gtest.h>

#include "support/boards.h"

namespace tobulletin {
namespace {

using testing::PlayerData;

// Must stay above the other strings: constants of one file are initialised in order, and those
// below, at() included, read it.
const std::string kCsi = "\x1b[";
const std::string kBoldRed = kCsi + "1;31m";
const std::string kBoldGreen = kCsi + "1;32m";
const std::string kBoldYellow = kCsi + "1;33m";
const std::string kBoldWhite = kCsi + "1;37m";
const std::string kBoldBlack = kCsi + "1;30m";
const std::string kReset = kCsi + "0m";
const std::string kRed = kCsi + "31m";
const std::string kGreen = kCsi + "32m";
const std::string kBlue = kCsi + "34m";
const std::string kMagenta = kCsi + "35m";
const std::string kWhite = kCsi + "37m";

std::string at(int row, int column) {
  return kCsi + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The second line fills the screen exactly: 35 dashes, 8 letters and 37 dashes make 80 columns.
const std::string kHeader = "\x0c\r\n" + at(1, 33) + kBoldRed + "Threx " + kReset + "& " +
                            kBoldWhite + "Olvane\r\n" + at(2, 1) + std::string(35, '-') +
                            kBoldYellow + "Bulletin" + kReset + std::string(37, '-') + "\r\n";
const std::string kFooter = kBoldWhite + kCsi + "15;5HBulletin Created by " + kMagenta +
                            "Threx and Olvane" + kWhite + " Automatic Bulletin Creator!\r\n" +
                            kBoldBlack + at(16, 22) + std::string(creditNotice) + "\r\n";

// Takes its texts ready padded: the name with blanks up to 17 characters, the numbers with their
// sign or blank in front and a blank behind.
std::string row(int rank, const std::string& name, const std::string& level,
                const std::string& experience, const std::string& gold) {
  const int r = rank + 3;
  // The label is three characters wide at every rank, so "10." gives up the blank that "9. " has.
  const std::string label = rank == 10 ? "10." : std::to_string(rank) + ". ";
  return at(r, 1) + kBoldRed + label + kBoldGreen + name + at(r, 25) + kBlue + "Level" + kGreen +
         level + at(r, 35) + kRed + "Experience:" + kGreen + experience + at(r, 56) + kRed +
         "Gold:" + kGreen + gold + "\r\n";
}

// The name is truly empty here, not 17 blanks; the cursor address that follows makes padding
// needless.
std::string emptyRow(int rank) {
  return row(rank, "", " 0 ", " 0 ", " 0 ");
}

std::string bulletinOf(const std::vector<PlayerData>& players) {
  return testing::bulletinOf(writeColourBulletin, players);
}

TEST(ColourBulletin, MatchesTheWorkedRowsByteForByte) {
  const std::string bytes = bulletinOf({{"KESTREL", 1234, 12, 250}});
  const std::string rankOne =
      "\x1b[4;1H\x1b[1;31m1. \x1b[1;32mKESTREL          \x1b[4;25H\x1b[34mLevel\x1b[32m 12 "
      "\x1b[4;35H\x1b[31mExperience:\x1b[32m 1234 \x1b[4;56H\x1b[31mGold:\x1b[32m 250 \r\n";
  const std::string emptyThree =
      "\x1b[6;1H\x1b[1;31m3. \x1b[1;32m\x1b[6;25H\x1b[34mLevel\x1b[32m 0 "
      "\x1b[6;35H\x1b[31mExperience:\x1b[32m 0 \x1b[6;56H\x1b[31mGold:\x1b[32m 0 \r\n";
  // The sizes differ by 23: 17 for the padded name and 6 for the extra digits of 12, 1234 and 250
  // over three zeros.
  EXPECT_EQ(rankOne.size(), 129u);
  EXPECT_EQ(emptyThree.size(), 106u);
  EXPECT_NE(bytes.find(rankOne), std::string::npos);
  EXPECT_NE(bytes.find(emptyThree), std::string::npos);
}

TEST(ColourBulletin, EmptyBoardDrawsTenEmptyRanks) {
  std::string expected = kHeader;
  for (int rank = 1; rank <= 10; ++rank) expected += emptyRow(rank);
  expected += kFooter;
  const std::string bytes = bulletinOf({});
  EXPECT_EQ(bytes, expected);
  // 143 bytes of header, six rows of 106, four of 110 because their row numbers have two digits,
  // and 107 of footer without the notice make 1326.
  EXPECT_EQ(bytes.size(), 1326u + creditNotice.size());
  EXPECT_LE(creditNotice.size(), 59u);  // the credit line starts at column 22 of 80
}

TEST(ColourBulletin, ThreePlayersThenEmptyRanks) {
  // Nobody has no experience and gets no row, so three ranks are filled and seven stay empty.
  const std::string bytes = bulletinOf({{"Mara Quill", 40, 12345, -7},
                                        {"Kestrel", 900, -3, 0},
                                        {"Nobody", 0, 1, 1},
                                        {"Ash", 40, 2, 32767}});
  std::string expected = kHeader + row(1, "Kestrel          ", "-3 ", " 900 ", " 0 ") +
                         row(2, "Mara Quill       ", " 12345 ", " 40 ", "-7 ") +
                         row(3, "Ash              ", " 2 ", " 40 ", " 32767 ");
  for (int rank = 4; rank <= 10; ++rank) expected += emptyRow(rank);
  EXPECT_EQ(bytes, expected + kFooter);
}

TEST(ColourBulletin, FullBoardUsesTwoDigitRowsFromRankSeven) {
  std::vector<PlayerData> players;
  for (int n = 1; n <= 10; ++n)
    players.push_back({"Player " + std::to_string(n), static_cast<std::int16_t>(1000 - n),
                       static_cast<std::int16_t>(n), static_cast<std::int16_t>(-32768)});
  std::string expected = kHeader;
  for (int rank = 1; rank <= 10; ++rank) {
    std::string name = "Player " + std::to_string(rank);
    // Pads to the name width: "Player 10" has 9 characters and gets 8 blanks.
    name.resize(17, ' ');
    expected += row(rank, name, " " + std::to_string(rank) + " ",
                    " " + std::to_string(1000 - rank) + " ", "-32768 ");
  }
  EXPECT_EQ(bulletinOf(players), expected + kFooter);
}

TEST(ColourBulletin, ControlBytesOfANameCannotDriveTheTerminal) {
  const std::string bytes = bulletinOf({{"\x1b[2J\x1b]0;x\x07\xb1\xdb\x0d\x0a", 5, 1, 1}});
  // Including the next cursor address in the search proves that exactly three blanks follow the 14
  // shown characters.
  EXPECT_NE(bytes.find(kBoldGreen + "?[2J?]0;x?\xb1\xdb??   " + at(4, 25)), std::string::npos);
}

}  // namespace
}  // namespace tobulletin
