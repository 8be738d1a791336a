// The colour preview read through a pipe, as `less -R` or a mail gets it: each row of text it
// writes must be the row a caller's terminal (libvterm) draws from the colour bulletin a run
// writes, glyph for glyph and look for look, with nothing in it but text, SGR sequences and LF.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

/// A terminal of 25 rows and 80 columns, fed UTF-8, that tells each row as its glyphs and looks.
class Terminal {
 public:
  Terminal() : terminal_(vterm_new(kRows, kColumns), vterm_free) {
    vterm_set_utf8(terminal_.get(), 1);
    screen_ = vterm_obtain_screen(terminal_.get());
    vterm_screen_reset(screen_, 1);
  }

  void take(const std::string& utf8) {
    EXPECT_EQ(vterm_input_write(terminal_.get(), utf8.data(), utf8.size()), utf8.size());
    vterm_screen_flush_damage(screen_);
  }

  /// Row `row` (from 0): each cell's code point (a blank where nothing was drawn), then each
  /// cell's look: bold, the foreground as RGB or "d" for the default, and "!" for any other
  /// attribute or a background colour.
  std::string row(int row) const {
    std::string glyphs;
    std::string looks;
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      glyphs += utf8Of(cell.chars[0] == 0 ? U' ' : cell.chars[0]);
      looks += lookOf(cell) + " ";
    }
    return glyphs + "\n" + looks;
  }

 private:
  std::string lookOf(VTermScreenCell& cell) const {
    const VTermScreenCellAttrs& a = cell.attrs;
    const bool other = a.underline != 0 || a.italic != 0 || a.blink != 0 || a.reverse != 0 ||
                       a.strike != 0 || a.font != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    std::string look = a.bold != 0 ? "B" : "-";
    if (other) look += "!";
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return look + "d";
    vterm_state_convert_color_to_rgb(vterm_obtain_state(terminal_.get()), &cell.fg);
    return look + std::to_string(cell.fg.rgb.red) + "," + std::to_string(cell.fg.rgb.green) + "," +
           std::to_string(cell.fg.rgb.blue);
  }

  std::unique_ptr<VTerm, decltype(&vterm_free)> terminal_;
  VTermScreen* screen_ = nullptr;
};

/// `text` with each LF made CR LF, as a terminal's line discipline sends it on.
std::string withCarriageReturns(const std::string& text) {
  std::string result;
  for (const char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

TEST(PreviewThroughAPipe, IsTheScreenACallersTerminalDrawsFromTheColourBulletin) {
  const Board board;
  writeNightlyBoard(board);
  board.write("users/JORG.DAT", playerFile({"J\x94rg \xc9\xcd\xbb", 30000, 99, 1}));
  board.write("users/NYX.DAT", playerFile({"Nyx\x1b[2J", 5, 1, 32767}));
  const ProgramResult preview =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"--preview", "-q", "bulletin.cfg"}});
  ASSERT_EQ(preview.status, 0) << preview.err;
  ASSERT_EQ(board.run(TOBULLETIN_PROGRAM, {.arguments = {"-q", "bulletin.cfg"}}).status, 0);

  // Text, SGR sequences and line ends alone: no form feed, no CR, no cursor move.
  const std::regex textAndColours("(\x1b\\[[0-9;]*m|[^\\x00-\\x1f\\x7f]|\n)*");
  EXPECT_TRUE(std::regex_match(preview.out, textAndColours)) << preview.out;
  EXPECT_TRUE(preview.out.ends_with("\n"));

  Terminal written;
  written.take(cp437ToUtf8(board.read("TOPTEN.ANS")));
  Terminal previewed;
  previewed.take(withCarriageReturns(preview.out));
  for (int row = 0; row < kRows; ++row)
    EXPECT_EQ(previewed.row(row), written.row(row)) << "screen row " << row + 1;
  // The rows under the last drawn one are left out.
  EXPECT_EQ(std::count(preview.out.begin(), preview.out.end(), '\n'), 16);
}

}  // namespace
}  // namespace tobulletin::testing
