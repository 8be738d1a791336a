// The colour bulletin checked as a caller sees it: its bytes go into a terminal of 25 rows and
// 80 columns (libvterm), which takes them as a caller's terminal does, the board's CP437 glyphs
// translated to Unicode first. Each test builds the screen that the bulletin's layout draws
// (what stands at which row and column, in which look) and compares it cell by cell.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/colour_bulletin.h"
#include "support/string_channel.h"

namespace tobulletin::testing {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr std::size_t kCells = kRows * kColumns;

// ---------------------------------------------------------------------------------------------
// Looks: the attributes of the layout, as a terminal cell holds them.

/// A foreground colour: a palette index of the eight ANSI colours, or the terminal's default.
enum class Colour : int {
  kBlack = 0,
  kRed = 1,
  kGreen = 2,
  kYellow = 3,
  kBlue = 4,
  kMagenta = 5,
  kCyan = 6,
  kWhite = 7,
  kDefault = -1,
  kOther = -2,  // anything else: an RGB colour or a palette index above 7
};

/// How a cell is drawn. `otherAttributes` is any attribute the bulletin never sets (underline,
/// italic, blink, reverse, strike-through, another font, a background colour): a name that
/// managed to drive the terminal would show here.
struct Look {
  bool bold = false;
  Colour foreground = Colour::kDefault;
  bool otherAttributes = false;
  friend bool operator==(const Look&, const Look&) = default;
};

constexpr Look kNormal{false, Colour::kDefault};
constexpr Look kBoldBlack{true, Colour::kBlack};  // dark grey on a caller's screen
constexpr Look kBoldRed{true, Colour::kRed};
constexpr Look kBoldGreen{true, Colour::kGreen};
constexpr Look kBoldYellow{true, Colour::kYellow};
constexpr Look kBoldBlue{true, Colour::kBlue};
constexpr Look kBoldMagenta{true, Colour::kMagenta};
constexpr Look kBoldWhite{true, Colour::kWhite};

/// One screen cell: the code point it shows (0 for a cell nothing was drawn in) and its look.
struct Cell {
  char32_t shown = 0;
  Look look;
  friend bool operator==(const Cell&, const Cell&) = default;
};

/// A screen of 25 rows and 80 columns; rows and columns count from 1, as the layout does.
class Screen {
 public:
  Cell& at(int row, int column) { return cells_.at(index(row, column)); }
  const Cell& at(int row, int column) const { return cells_.at(index(row, column)); }

  /// Columns `first` to `last` of `row` as UTF-8; a cell nothing was drawn in reads as a blank.
  std::string text(int row, int first = 1, int last = kColumns) const {
    std::string result;
    for (int column = first; column <= last; ++column) {
      const char32_t shown = at(row, column).shown;
      result += utf8Of(shown == 0 ? U' ' : shown);
    }
    return result;
  }

  /// One letter per column of `row`: blank where nothing was drawn, else the colour (k r g y b
  /// m c w for indices 0 to 7, d default, ? other), upper case when bold; ! for any other
  /// attribute.
  std::string looks(int row) const {
    std::string result;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = at(row, column);
      if (cell.shown == 0 && cell.look == kNormal) {
        result += ' ';
        continue;
      }
      if (cell.look.otherAttributes) {
        result += '!';
        continue;
      }
      const int colour = static_cast<int>(cell.look.foreground);
      char letter = colour >= 0 ? "krgybmcw"[colour] : colour == -1 ? 'd' : '?';
      if (cell.look.bold && letter != '?') letter = static_cast<char>(letter - 'a' + 'A');
      result += letter;
    }
    return result;
  }

 private:
  static std::size_t index(int row, int column) {
    EXPECT_TRUE(row >= 1 && row <= kRows && column >= 1 && column <= kColumns)
        << "row " << row << ", column " << column << " is off the screen";
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  std::array<Cell, kCells> cells_{};
};

/// Every row of `shown` as `expected` has it: text, then looks, so a failure names its row.
void expectSameScreen(const Screen& shown, const Screen& expected) {
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(shown.text(row), expected.text(row)) << "text of screen row " << row;
    EXPECT_EQ(shown.looks(row), expected.looks(row)) << "looks of screen row " << row;
  }
}

// ---------------------------------------------------------------------------------------------
// The caller's terminal.

/// A caller's ANSI terminal of 25 rows and 80 columns with a CP437 font: libvterm, fed the
/// board's bytes with every glyph byte 128 to 255 translated to the UTF-8 of its glyph.
class CallerTerminal {
 public:
  CallerTerminal() : terminal_(vterm_new(kRows, kColumns), vterm_free) {
    vterm_set_utf8(terminal_.get(), 1);
    screen_ = vterm_obtain_screen(terminal_.get());
    vterm_screen_reset(screen_, 1);
  }

  void take(std::string_view boardBytes) {
    const std::string utf8 = cp437ToUtf8(boardBytes);
    const std::size_t taken = vterm_input_write(terminal_.get(), utf8.data(), utf8.size());
    EXPECT_EQ(taken, utf8.size());
    vterm_screen_flush_damage(screen_);
  }

  Screen screen() const {
    Screen result;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        result.at(row, column) = Cell{cell.chars[0], lookOf(cell)};
      }
    }
    return result;
  }

 private:
  Colour colourOf(VTermColor colour) const {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return Colour::kDefault;
    if (VTERM_COLOR_IS_INDEXED(&colour))
      return colour.indexed.idx < 8 ? static_cast<Colour>(colour.indexed.idx) : Colour::kOther;
    // An RGB colour counts when it is one of the eight palette colours.
    VTermState* state = vterm_obtain_state(terminal_.get());
    vterm_state_convert_color_to_rgb(state, &colour);
    for (int palette = 0; palette < 8; ++palette) {
      VTermColor entry{};
      vterm_state_get_palette_color(state, palette, &entry);
      vterm_state_convert_color_to_rgb(state, &entry);
      if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
          entry.rgb.blue == colour.rgb.blue)
        return static_cast<Colour>(palette);
    }
    return Colour::kOther;
  }

  Look lookOf(const VTermScreenCell& cell) const {
    const VTermScreenCellAttrs& a = cell.attrs;
    const bool other = a.underline != 0 || a.italic != 0 || a.blink != 0 || a.reverse != 0 ||
                       a.strike != 0 || a.font != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    return Look{a.bold != 0, colourOf(cell.fg), other};
  }

  std::unique_ptr<VTerm, decltype(&vterm_free)> terminal_;
  VTermScreen* screen_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The bulletin under test.

/// A player as the board's data file holds it; `name` is the raw bytes of record 1.
struct BoardPlayer {
  std::string name;
  std::int16_t level;
  std::int16_t experience;
  std::int16_t gold;
};

/// The tables after the player loop: `ranked` holds ranks 1, 2, ... in order, the ranks after
/// them hold no player. Each player is also listed behind an extra player that holds no rank,
/// so a row shows the player at its rank's index, not the one at the rank's number.
struct RankedTables {
  PlayerTable table;
  TopTenTable topTen{};
};

RankedTables tablesOf(const std::vector<BoardPlayer>& ranked) {
  RankedTables tables;
  for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
    Player unranked;
    unranked.displayName = ShortText<kDisplayNameWidth>::from("NOT RANKED       ");
    unranked.level = unranked.experience = unranked.gold = 1;
    tables.table.players.push_back(unranked);

    const BoardPlayer& p = ranked[rank];
    std::string name = p.name.substr(0, kDisplayNameWidth);  // names are read as exactly 17 bytes
    name.resize(kDisplayNameWidth, ' ');
    Player player;
    player.displayName = ShortText<kDisplayNameWidth>::from(name);
    player.level = p.level;
    player.experience = p.experience;
    player.gold = p.gold;
    tables.table.players.push_back(player);
    tables.topTen.at(rank) = TopTenEntry{p.experience, tables.table.players.size() - 1};
  }
  return tables;
}

std::string colourBulletinOf(const std::vector<BoardPlayer>& ranked) {
  const RankedTables tables = tablesOf(ranked);
  StringChannel bulletin;
  writeColourBulletin(bulletin, tables.table, tables.topTen);
  return bulletin.bytes;
}

Screen shownScreenOf(std::string_view bulletinBytes) {
  CallerTerminal terminal;
  terminal.take(bulletinBytes);
  return terminal.screen();
}

// ---------------------------------------------------------------------------------------------
// The screen the layout draws, built from its rules.

/// Draws `text` (bytes of the board's character set, no control bytes) from `row`, `column`.
void draw(Screen& screen, int row, int column, Look look, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_GE(byte, 32) << "the expected screen draws only printable bytes";
    screen.at(row, column++) = Cell{cp437CodePoint(byte), look};
  }
}

/// The rank label: "1. " to "9. ", and "10." without a blank.
std::string rankLabel(int rank) {
  return rank < 10 ? std::to_string(rank) + ". " : std::to_string(rank) + ".";
}

/// A number item: its sign (a blank or "-"), its digits, one blank.
std::string numberText(int value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

/// A name as a caller sees it: made 17 bytes, each control byte (0 to 31, 127) a "?".
std::string shownNameOf(const std::string& raw) {
  std::string shown = raw.substr(0, kDisplayNameWidth);
  shown.resize(kDisplayNameWidth, ' ');
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return shown;
}

/// Everything but the rank rows: screen rows 1, 2, 15 and 16.
void drawFrame(Screen& screen) {
  draw(screen, 1, 33, kBoldRed, "Threx ");
  draw(screen, 1, 39, kNormal, "& ");
  draw(screen, 1, 41, kBoldWhite, "Olvane");
  draw(screen, 2, 1, kBoldWhite, std::string(35, '-'));
  draw(screen, 2, 36, kBoldYellow, "Bulletin");
  draw(screen, 2, 44, kNormal, std::string(37, '-'));
  draw(screen, 15, 5, kBoldWhite, "Bulletin Created by ");
  draw(screen, 15, 25, kBoldMagenta, "Threx and Olvane");
  draw(screen, 15, 41, kBoldWhite, " Automatic Bulletin Creator!");
  draw(screen, 16, 22, kBoldBlack, creditNotice);
}

/// The rank row of `rank` on screen row rank + 3, each field at its column and drawn in the
/// layout's order, so a field that runs long is covered by the next one. `name` is empty for
/// a rank that holds no player.
void drawRankRow(Screen& screen, int rank, const std::string& name, int level, int experience,
                 int gold) {
  const int row = rank + 3;
  draw(screen, row, 1, kBoldRed, rankLabel(rank));
  draw(screen, row, 4, kBoldGreen, name);
  draw(screen, row, 25, kBoldBlue, "Level");
  draw(screen, row, 30, kBoldGreen, numberText(level));
  draw(screen, row, 35, kBoldRed, "Experience:");
  draw(screen, row, 46, kBoldGreen, numberText(experience));
  draw(screen, row, 56, kBoldRed, "Gold:");
  draw(screen, row, 61, kBoldGreen, numberText(gold));
}

Screen expectedScreenOf(const std::vector<BoardPlayer>& ranked) {
  Screen screen;
  drawFrame(screen);
  for (int rank = 1; rank <= 10; ++rank) {
    const auto index = static_cast<std::size_t>(rank - 1);
    if (index < ranked.size()) {
      const BoardPlayer& p = ranked[index];
      drawRankRow(screen, rank, shownNameOf(p.name), p.level, p.experience, p.gold);
    } else {
      drawRankRow(screen, rank, "", 0, 0, 0);
    }
  }
  return screen;
}

// ---------------------------------------------------------------------------------------------
// Boards.

// Names in the board's character set, CP437: 0x8E is Ä, 0x94 ö, 0x81 ü, 0xE1 ß, 0xC9 0xCD 0xBB
// ╔═╗, 0xB0 to 0xB2 the three shades ░▒▓, 0xDB the full block █.

// "╔═╗ Straße ░▒▓█"; the literal is split so that the e is not read as a hex digit.
const std::string kBoxedName =
    "\xC9\xCD\xBB Stra\xE1"
    "e \xB0\xB1\xB2\xDB";

const std::vector<BoardPlayer> kFullBoard = {
    {"Grimwald the Grey", 12345, 32767, 250},        // a five-digit level, the top experience
    {"Mara Quill", 99, 30000, -32768},               // a long way in debt
    {"J\x94rg Kr\x81ger", -10000, 12000, 32767},     // a five-digit negative level
    {kBoxedName, 7, 5000, 0},                        // glyphs and a blank in the name
    {"Ashcombe", 7, 5000, 1},                        // the same experience: the later player
    {"A", 0, 4999, -1},                              // a name of one letter
    {"Kestrel of the Northern Reach", 12, 1234, 9},  // longer than 17 bytes: cut
    {"\x8Elfred", -3, 100, -32768},
    {"Nyx", 1, 10, 42},
    {"Tamsin Vale", 32767, 1, -5},  // rank 10: its label touches the name
};

// ESC and other control bytes inside a name, around CP437 glyphs (╔═╗ and 0x9B, the cent sign,
// which is also the 8-bit CSI of other character sets): 17 bytes.
const std::string kHostileName =
    "\x1b[2J"  // ESC [ 2 J: erase the screen
    "\x1b[5m"  // ESC [ 5 m: blink
    "\x07"     // bell
    "\x08"     // backspace
    "\xC9\xCD\xBB\x9B"
    "\x0d\x0a"  // CR LF
    "\x7f";     // delete

const std::vector<BoardPlayer> kThreePlayers = {
    {"Kestrel", 12, 1234, 250},
    {kHostileName, 5, 900, 3},
    {"Mara Quill", -3, 5, 0},
};

// ---------------------------------------------------------------------------------------------
// Tests.

// The terminal model itself: the bulletin's sequences have the meanings the table gives them.
TEST(CallerTerminal, TakesTheBulletinsSequencesAsTheScreenTableReadsThem) {
  const std::string csi = "\x1b[";
  const std::string kSgrBoldRed = csi + "1;31m";
  const std::string kSgrGreen = csi + "32m";  // colour only: bold stays
  const std::string kSgrReset = csi + "0m";
  const std::string kSgrBoldBlack = csi + "1;30m";
  CallerTerminal terminal;
  terminal.take(csi + "3;5H" + kSgrBoldRed + "A" + kSgrGreen + "B" + kSgrReset + "C" +
                kSgrBoldBlack + "\xDB\xE1" + "\r\n");
  const Screen shown = terminal.screen();
  EXPECT_EQ(shown.at(3, 5), (Cell{U'A', kBoldRed}));
  EXPECT_EQ(shown.at(3, 6), (Cell{U'B', kBoldGreen}));
  EXPECT_EQ(shown.at(3, 7), (Cell{U'C', kNormal}));
  EXPECT_EQ(shown.at(3, 8), (Cell{U'\u2588', kBoldBlack}));  // █
  EXPECT_EQ(shown.at(3, 9), (Cell{U'\u00DF', kBoldBlack}));  // ß
  EXPECT_EQ(shown.at(3, 10), Cell{});
  EXPECT_EQ(shown.looks(3), "    RGdKK" + std::string(71, ' '));
}

TEST(ColourScreen, FullBoardShowsEveryFieldWhereTheTablePutsIt) {
  const Screen shown = shownScreenOf(colourBulletinOf(kFullBoard));
  expectSameScreen(shown, expectedScreenOf(kFullBoard));

  // Spot checks of the rules the expected screen follows.
  EXPECT_EQ(shown.text(4), "1. Grimwald the Grey    Level 1234Experience: 32767    Gold: 250" +
                               std::string(16, ' '));
  EXPECT_EQ(shown.text(7, 1, 20), "4. ╔═╗ Straße ░▒▓█  ");
  EXPECT_EQ(shown.text(10, 1, 20), "7. Kestrel of the No");
  EXPECT_EQ(shown.text(13, 1, 24), "10.Tamsin Vale" + std::string(10, ' '));
  EXPECT_EQ(shown.text(16, 22, 21 + static_cast<int>(creditNotice.size())),
            std::string(creditNotice));
}

TEST(ColourScreen, AFiveDigitLevelHasItsLastDigitCoveredByExperience) {
  const Screen shown = shownScreenOf(colourBulletinOf(kFullBoard));
  // Rank 1, level 12345: " 12345 " from column 30 would reach column 36; "Experience:" is
  // drawn from column 35 over its last digit and the blank after it.
  EXPECT_EQ(shown.text(4, 25, 46), "Level 1234Experience: ");
  EXPECT_EQ(shown.at(4, 34), (Cell{U'4', kBoldGreen}));
  EXPECT_EQ(shown.at(4, 35), (Cell{U'E', kBoldRed}));
  EXPECT_EQ(shown.at(4, 36), (Cell{U'x', kBoldRed}));
  // Rank 3, level -10000: the same for a negative level.
  EXPECT_EQ(shown.text(6, 25, 46), "Level-1000Experience: ");
  EXPECT_EQ(shown.at(6, 35), (Cell{U'E', kBoldRed}));
  // Rank 10, level 32767.
  EXPECT_EQ(shown.text(13, 25, 46), "Level 3276Experience: ");
}

TEST(ColourScreen, ThreePlayersThenSevenEmptyRanks) {
  const Screen shown = shownScreenOf(colourBulletinOf(kThreePlayers));
  expectSameScreen(shown, expectedScreenOf(kThreePlayers));

  // An empty rank: its label, no name (columns 4 to 24 hold nothing) and three zeros.
  EXPECT_EQ(shown.text(7), "4." + std::string(22, ' ') + "Level 0 " + std::string(2, ' ') +
                               "Experience: 0 " + std::string(7, ' ') + "Gold: 0 " +
                               std::string(17, ' '));
  EXPECT_EQ(shown.looks(7), "RRR" + std::string(21, ' ') + "BBBBBGGG" + std::string(2, ' ') +
                                "RRRRRRRRRRRGGG" + std::string(7, ' ') + "RRRRRGGG" +
                                std::string(17, ' '));
  for (int column = 4; column <= 24; ++column) EXPECT_EQ(shown.at(7, column), Cell{});
  // Rows 3 and 14 and everything below the credit line stay empty.
  for (const int row : {3, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25})
    EXPECT_EQ(shown.looks(row), std::string(80, ' ')) << "screen row " << row;
}

TEST(ColourScreen, ControlBytesOfANameShowAsQuestionMarksAndMoveNothing) {
  ASSERT_EQ(kHostileName.size(), kDisplayNameWidth);
  const Screen shown = shownScreenOf(colourBulletinOf(kThreePlayers));
  // Each control byte is one "?" in its own column, the glyphs stay, all in bold green.
  EXPECT_EQ(shown.text(5, 1, 20), "2. ?[2J?[5m??╔═╗¢???");
  EXPECT_EQ(shown.looks(5).substr(0, 20), "RRRGGGGGGGGGGGGGGGGG");
  // Every field after the name is where the table puts it, and the rest of the screen holds
  // no blinking, no erased rows and no moved text.
  EXPECT_EQ(shown.text(5, 21, 80), std::string(4, ' ') + "Level 5 " + std::string(2, ' ') +
                                       "Experience: 900 " + std::string(5, ' ') + "Gold: 3 " +
                                       std::string(17, ' '));
  EXPECT_EQ(shown.at(5, 25), (Cell{U'L', kBoldBlue}));
  EXPECT_EQ(shown.at(5, 35), (Cell{U'E', kBoldRed}));
  EXPECT_EQ(shown.at(5, 56), (Cell{U'G', kBoldRed}));
  EXPECT_EQ(shown.text(4, 1, 20), "1. Kestrel          ");
  expectSameScreen(shown, expectedScreenOf(kThreePlayers));
}

}  // namespace
}  // namespace tobulletin::testing
