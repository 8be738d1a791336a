/*
 * Feeds byte strings to a fresh screen and compares its text with the expected lines. Each case is
 * a row of data run through the same single test, so a new behaviour needs only a new row.
 */
#include "output/preview_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace tobulletin {
namespace {

constexpr const char* kReset = "\x1b[0m";
constexpr const char* kBoldRed = "\x1b[0;1;31m";
constexpr const char* kGreen = "\x1b[0;32m";

// One row of the table; its name also identifies it in failure messages, in place of a dump of its
// bytes.
struct ScreenCase {
  const char* name;
  std::string bytes;     // what the bulletin writes
  std::string expected;  // the screen as the preview shows it
  friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

class PreviewScreenCases : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PreviewScreenCases, DrawsTheBytesAsACallersScreen) {
  PreviewScreen screen;
  screen.printText(GetParam().bytes);
  EXPECT_EQ(screen.text(), GetParam().expected);
}

const std::string kEighty(80, 'x');

// In the wrap case the CR after 80 characters cancels the waiting wrap, so no empty row appears;
// "y" and 79 x fill the second row, and the last x and "z" start the third. In the scroll case
// "bottom" moves up to row 24 and "top" is lost, which leaves 23 empty lines above it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PreviewScreenCases,
    ::testing::Values(
        ScreenCase{"NothingDrawnIsNoLine", "", ""},
        ScreenCase{"LinesEndInLfAlone", "ab\r\ncd\r\n", "ab\ncd\n"},
        ScreenCase{"AFormFeedClearsTheScreen", "old\x0c\r\nnew", "\nnew\n"},
        ScreenCase{"ACursorMoveIsPlayedAsBlanks", "\x1b[3;5Hhi\x1b[1;1Ha", "a\n\n    hi\n"},
        ScreenCase{"AMoveOffTheScreenStopsAtItsEdge", "\x1b[99;99Hz",
                   std::string(24, '\n') + std::string(79, ' ') + "z\n"},
        ScreenCase{"ColoursAreSgrAndEachLineEndsInTheDefaultLook",
                   "\x1b[1;31mA\x1b[32mB\r\n\x1b[0mC",
                   std::string(kBoldRed) + "A\x1b[0;1;32mB" + kReset + "\nC\n"},
        ScreenCase{"BoldGoesOnlyWithAResetOr22", "\x1b[1m\x1b[32mA\x1b[22mB\x1b[39mC",
                   std::string("\x1b[0;1;32mA") + kGreen + "B" + kReset + "C\n"},
        ScreenCase{"AColouredBlankIsDrawnAndKept", "\x1b[32m \x1b[0m",
                   std::string(kGreen) + " " + kReset + "\n"},
        ScreenCase{"Cp437GlyphsAreUtf8", "J\x94rg \xc9\xcd\xbb",
                   "J\xc3\xb6rg \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n"},
        ScreenCase{"TheLastColumnWrapsOnlyWhenMoreIsDrawn", kEighty + "\r\ny" + kEighty + "z",
                   kEighty + "\ny" + std::string(79, 'x') + "\nxz\n"},
        ScreenCase{"TheBottomRowScrollsTheScreenUp", "top\x1b[25;1Hbottom\r\nbelow",
                   std::string(23, '\n') + "bottom\nbelow\n"},
        ScreenCase{"OtherControlsAndSequencesDrawNothing", "a\a\b\x7f\x1b[2Kb", "ab\n"}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
      // GoogleTest puts this into the test's name, so case names must be unique and made of
      // letters, digits and underscores.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace tobulletin
