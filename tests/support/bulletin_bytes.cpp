/*
 * Holds the expected bytes of the colour and plain bulletins as literals, so tests can compare a
 * writer's output byte for byte. colourBulletin and plainBulletin put a fixed header before the
 * caller's ranked rows and fill the remaining ranks, up to ten, from tables of empty rows; the
 * colour form then adds a footer. The sample functions pass ten full rows through them. Those rows
 * are not computed from sampleBoardPlayers, so a change to a player there must be carried into
 * both sample bulletins by hand.
 */
#include "support/bulletin_bytes.h"

namespace tobulletin::testing {
namespace {

// A form feed comes first, then cursor moves place the title at row 1, column 33 and the rule on
// row 2. No look is selected between "Olvane" and the rule, so its first dashes are still bold
// white; those after "Bulletin" follow a reset and have the default look.
const std::string kColourHeader =
    "\x0c\r\n"
    "\x1b[1;33H" +
    kBoldRed + "Threx " + kReset + "& " + kBoldWhite +
    "Olvane\r\n"
    "\x1b[2;1H-----------------------------------" +
    kBoldYellow + "Bulletin" + kReset + "-------------------------------------\r\n";

// The ranks end on row 13, so row 14 stays blank. kMagenta and kWhite set a colour without
// clearing bold, which therefore lasts from kBoldWhite through the whole first line.
// TOBULLETIN_VERSION must be a string literal macro, since it is joined to its neighbours at
// compile time. No reset follows the last line.
const std::string kColourFooter =
    kBoldWhite + "\x1b[15;5HBulletin Created by " + kMagenta + "Threx and Olvane" + kWhite +
    " Automatic Bulletin Creator!\r\n" + kBoldBlack +
    "\x1b[16;22Htobulletin " TOBULLETIN_VERSION ", the nightly top ten of Threx & Olvane\r\n";

// A rank nobody holds: no name, and zeros.
const std::string kEmptyColourRanks[] = {
    "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "\x1b[4;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[4;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[4;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "\x1b[5;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[5;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[5;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[6;1H" + kBoldRed + "3. " + kBoldGreen + "\x1b[6;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[6;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[6;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[7;1H" + kBoldRed + "4. " + kBoldGreen + "\x1b[7;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[7;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[7;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[8;1H" + kBoldRed + "5. " + kBoldGreen + "\x1b[8;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[8;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[8;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[9;1H" + kBoldRed + "6. " + kBoldGreen + "\x1b[9;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[9;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[9;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[10;1H" + kBoldRed + "7. " + kBoldGreen + "\x1b[10;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[10;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[10;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[11;1H" + kBoldRed + "8. " + kBoldGreen + "\x1b[11;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[11;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[11;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[12;1H" + kBoldRed + "9. " + kBoldGreen + "\x1b[12;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[12;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[12;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
    "\x1b[13;1H" + kBoldRed + "10." + kBoldGreen + "\x1b[13;25H" + kBlue + "Level" + kGreen +
        " 0 \x1b[13;35H" + kRed + "Experience:" + kGreen + " 0 \x1b[13;56H" + kRed +
        "Gold:" + kGreen + " 0 \r\n",
};

// Spaces do the work of the colour header's cursor moves, and the empty third line matches its
// blank row 3.
const std::string kPlainHeader =
    "                                 Threx & Olvane\r\n"
    "-----------------------------------Bulletin-------------------------------------\r\n"
    "\r\n";

// An empty name takes no width here: the rank fills three characters and three spaces follow, so
// "Level" starts at column 7, against column 24 in a row whose name is padded to 17.
const std::string kEmptyPlainRanks[] = {
    "1.    Level 0 Experience: 0     Gold: 0 \r\n", "2.    Level 0 Experience: 0     Gold: 0 \r\n",
    "3.    Level 0 Experience: 0     Gold: 0 \r\n", "4.    Level 0 Experience: 0     Gold: 0 \r\n",
    "5.    Level 0 Experience: 0     Gold: 0 \r\n", "6.    Level 0 Experience: 0     Gold: 0 \r\n",
    "7.    Level 0 Experience: 0     Gold: 0 \r\n", "8.    Level 0 Experience: 0     Gold: 0 \r\n",
    "9.    Level 0 Experience: 0     Gold: 0 \r\n", "10.   Level 0 Experience: 0     Gold: 0 \r\n",
};

}  // namespace

// Colour rows carry their own screen row, so the caller's must be in rank order and start at row
// 4. With three rows given, filling starts at index 3, whose entry is "4. " on row 7. With ten or
// more, nothing is filled in and every given row is kept.
std::string colourBulletin(const std::vector<std::string>& ranked) {
  std::string bytes = kColourHeader;
  for (const std::string& row : ranked) bytes += row;
  for (std::size_t rank = ranked.size(); rank < std::size(kEmptyColourRanks); ++rank)
    bytes += kEmptyColourRanks[rank];
  return bytes + kColourFooter;
}

// Filled up as in colourBulletin, but the plain form ends with its last rank and has no footer.
std::string plainBulletin(const std::vector<std::string>& ranked) {
  std::string bytes = kPlainHeader;
  for (const std::string& row : ranked) bytes += row;
  for (std::size_t rank = ranked.size(); rank < std::size(kEmptyPlainRanks); ++rank)
    bytes += kEmptyPlainRanks[rank];
  return bytes;
}

// Fourteen players compete for ten ranks; the empty one, Nyx, Oswin Marsh and Pip miss out. The
// order matters: Ashcombe and the sixth player tie at 5000, and the earlier one ranks higher.
// Oswin Marsh's -40 would rank first if read as unsigned (65496). The list is built on the first
// call and shared by reference afterwards.
const std::vector<PlayerData>& sampleBoardPlayers() {
  // NYX.DAT ends after the level, so its gold reads as 0; EMPTY.DAT is an empty file.
  static const std::vector<PlayerData> players{
      {"\x8elfred", 640, 7, -32768},
      {"Ashcombe", 5000, 29, 75},
      {"Bramble", 777, 9, 300},
      {"", 0, 0, 0},
      {"Grimwald the Grey", 32767, 12345, 9000},
      {"J\x94rg Kr\x81ger", 5000, 30, -120},
      {"Kestrel", 1234, 12, 250},
      {"Mara Quill", 3120, 21, 1830},
      {"Nyx", 10, 1, 0},
      {"Oswin Marsh", -40, 2, 0},
      {"Pip", 1, 1, 1},
      {"\xc9\xcd\xbb Rook \xc8\xcd\xbc", 1500, 15, 500},
      {"Tamsin Vale", 2222, 18, 32767},
      {"Wren Ashdown-Fairweather", 4096, 33, 1024},
  };
  return players;
}

// Names are cut or padded to 17 bytes, so "Wren Ashdown-Fairweather" ends at "Fair" and "Ashcombe"
// gains nine spaces. A number has a space or its minus sign in front and a space behind, hence
// "Gold: 75 " but "Gold:-120 ". In the names, a \x escape takes in every hex digit after it:
// "\x8elfred" works because "l" is not one, while a letter from a to f there would need a split
// literal.
std::string sampleColourBulletin() {
  return colourBulletin({
      "\x1b[4;1H" + kBoldRed + "1. " + kBoldGreen + "Grimwald the Grey\x1b[4;25H" + kBlue +
          "Level" + kGreen + " 12345 \x1b[4;35H" + kRed + "Experience:" + kGreen +
          " 32767 \x1b[4;56H" + kRed + "Gold:" + kGreen + " 9000 \r\n",
      "\x1b[5;1H" + kBoldRed + "2. " + kBoldGreen + "Ashcombe         \x1b[5;25H" + kBlue +
          "Level" + kGreen + " 29 \x1b[5;35H" + kRed + "Experience:" + kGreen + " 5000 \x1b[5;56H" +
          kRed + "Gold:" + kGreen + " 75 \r\n",
      "\x1b[6;1H" + kBoldRed + "3. " + kBoldGreen + "J\x94rg Kr\x81ger      \x1b[6;25H" + kBlue +
          "Level" + kGreen + " 30 \x1b[6;35H" + kRed + "Experience:" + kGreen + " 5000 \x1b[6;56H" +
          kRed + "Gold:" + kGreen + "-120 \r\n",
      "\x1b[7;1H" + kBoldRed + "4. " + kBoldGreen + "Wren Ashdown-Fair\x1b[7;25H" + kBlue +
          "Level" + kGreen + " 33 \x1b[7;35H" + kRed + "Experience:" + kGreen + " 4096 \x1b[7;56H" +
          kRed + "Gold:" + kGreen + " 1024 \r\n",
      "\x1b[8;1H" + kBoldRed + "5. " + kBoldGreen + "Mara Quill       \x1b[8;25H" + kBlue +
          "Level" + kGreen + " 21 \x1b[8;35H" + kRed + "Experience:" + kGreen + " 3120 \x1b[8;56H" +
          kRed + "Gold:" + kGreen + " 1830 \r\n",
      "\x1b[9;1H" + kBoldRed + "6. " + kBoldGreen + "Tamsin Vale      \x1b[9;25H" + kBlue +
          "Level" + kGreen + " 18 \x1b[9;35H" + kRed + "Experience:" + kGreen + " 2222 \x1b[9;56H" +
          kRed + "Gold:" + kGreen + " 32767 \r\n",
      "\x1b[10;1H" + kBoldRed + "7. " + kBoldGreen +
          "\xc9\xcd\xbb Rook \xc8\xcd\xbc     \x1b[10;25H" + kBlue + "Level" + kGreen +
          " 15 \x1b[10;35H" + kRed + "Experience:" + kGreen + " 1500 \x1b[10;56H" + kRed +
          "Gold:" + kGreen + " 500 \r\n",
      "\x1b[11;1H" + kBoldRed + "8. " + kBoldGreen + "Kestrel          \x1b[11;25H" + kBlue +
          "Level" + kGreen + " 12 \x1b[11;35H" + kRed + "Experience:" + kGreen +
          " 1234 \x1b[11;56H" + kRed + "Gold:" + kGreen + " 250 \r\n",
      "\x1b[12;1H" + kBoldRed + "9. " + kBoldGreen + "Bramble          \x1b[12;25H" + kBlue +
          "Level" + kGreen + " 9 \x1b[12;35H" + kRed + "Experience:" + kGreen + " 777 \x1b[12;56H" +
          kRed + "Gold:" + kGreen + " 300 \r\n",
      "\x1b[13;1H" + kBoldRed + "10." + kBoldGreen + "\x8elfred           \x1b[13;25H" + kBlue +
          "Level" + kGreen + " 7 \x1b[13;35H" + kRed + "Experience:" + kGreen + " 640 \x1b[13;56H" +
          kRed + "Gold:" + kGreen + "-32768 \r\n",
  });
}

// Same ranks and values as the colour sample, but without cursor moves only "Level" lines up;
// later fields shift with the width of the numbers before them. "10." fills the three rank
// characters, so the name follows with no space.
std::string samplePlainBulletin() {
  return plainBulletin({
      "1. Grimwald the Grey   Level 12345 Experience: 32767     Gold: 9000 \r\n",
      "2. Ashcombe            Level 29 Experience: 5000     Gold: 75 \r\n",
      "3. J\x94rg Kr\x81ger         Level 30 Experience: 5000     Gold:-120 \r\n",
      "4. Wren Ashdown-Fair   Level 33 Experience: 4096     Gold: 1024 \r\n",
      "5. Mara Quill          Level 21 Experience: 3120     Gold: 1830 \r\n",
      "6. Tamsin Vale         Level 18 Experience: 2222     Gold: 32767 \r\n",
      "7. \xc9\xcd\xbb Rook \xc8\xcd\xbc        Level 15 Experience: 1500     Gold: 500 \r\n",
      "8. Kestrel             Level 12 Experience: 1234     Gold: 250 \r\n",
      "9. Bramble             Level 9 Experience: 777     Gold: 300 \r\n",
      "10.\x8elfred              Level 7 Experience: 640     Gold:-32768 \r\n",
  });
}

}  // namespace tobulletin::testing
