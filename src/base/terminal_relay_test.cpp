/*
 * Feeds console text to a TerminalRelay and compares what comes out byte for byte. One group of
 * cases gives the whole text in a single call, the next cuts a sequence between calls, and the
 * last test ends the text while a sequence is still open. The relay keeps an unfinished tail
 * between calls, so each case in the tables starts with a relay of its own.
 */
#include "base/terminal_relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tobulletin {
namespace {

const std::string kBoldRed = "\x1b[1;31m";
const std::string kReset = "\x1b[0m";

TEST(TerminalRelay, KeepsTextAndColoursAndDropsEveryOtherControl) {
  const struct {
    const char* what;
    // A std::string, not a C string, since the case with C0 controls holds a zero byte and gives
    // its length of 8.
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"a progress line", "Processing User Number 1 with 1234 experience.\r\n",
       "Processing User Number 1 with 1234 experience.\r\n"},
      {"bells", "\a\aFix it!\r\n", "\a\aFix it!\r\n"},
      {"colours", kBoldRed + "Kestrel" + kReset + "\x1b[m",
       kBoldRed + "Kestrel" + kReset + "\x1b[m"},
      {"UTF-8 from U+00A0 up", "\xc2\xa0\xc3\xa9\xe2\x96\x91\xf0\x9f\x8e\xb2",
       "\xc2\xa0\xc3\xa9\xe2\x96\x91\xf0\x9f\x8e\xb2"},
      {"C1 controls in UTF-8",
       "a\xc2\x9b"
       "2Jb\xc2\x9d"
       "0;t\xc2\x80",
       "a2Jb0;t"},
      {"raw C1 and stray bytes", "a\x9b\xff\xc0\xaf\xed\xa0\x80z", "az"},
      {"C0 controls and DEL", std::string("a\0\b\t\x0c\x0e\x7fz", 8), "az"},
      {"a window title", "\x1b]0;PWNED\a", "]0;PWNED\a"},
      {"a cursor move and a screen clear", "\x1b[2J\x1b[1;1Hx", "[2J[1;1Hx"},
      {"an SGR with other bytes", "\x1b[31;?m\x1b[ 1m", "[31;?m[ 1m"},
      {"an SGR too long to be a colour", "\x1b[" + std::string(40, '1') + "m",
       "[" + std::string(40, '1') + "m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRelay relay;
    EXPECT_EQ(relay.take(c.bytes), c.shown);
  }
}

TEST(TerminalRelay, ASequenceCutBetweenPiecesIsJudgedWhole) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    std::string shown;
  } cases[] = {
      {"a colour", {"a\x1b", "[3", "1mb"}, "a\x1b[31mb"},
      {"a character", {"\xe2\x96", "\x91!"}, "\xe2\x96\x91!"},
      {"a C1 control",
       {"\xc2",
        "\x9b"
        "2J"},
       "2J"},
      {"a screen clear", {"\x1b[", "2J"}, "[2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRelay relay;
    std::string shown;
    // For the cut C1 control, C2 alone returns nothing; once 9B joins it the pair encodes U+009B
    // and both bytes go, leaving 2J.
    for (const std::string& piece : c.pieces) shown += relay.take(piece);
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(TerminalRelay, WhatIsUnfinishedAtTheEndIsDropped) {
  TerminalRelay relay;
  EXPECT_EQ(relay.take("ok\x1b[1"), "ok");
  relay.end();
  // Had end() kept ESC [ 1, this m would complete a colour sequence and come out as four bytes.
  EXPECT_EQ(relay.take("m\xe2\x96"), "m");
  relay.end();
  EXPECT_EQ(relay.take("\x91."), ".");
}

}  // namespace
}  // namespace tobulletin
