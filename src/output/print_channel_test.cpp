/*
 * Checks the exact text a ConsoleChannel sends to a fake console: where an item moves to a new
 * line at the 80-column limit, which bytes take no column, and how a progress line reads. Each
 * case makes a new console and channel, so no column count carries over from the case before.
 */
#include "output/print_channel.h"

#include <gtest/gtest.h>

#include "output/console_channel.h"
#include "output/progress_line.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

TEST(ConsoleWidth, AnItemThatWouldPassColumn80StartsANewLine) {
  // 70 + 12 = 82 passes column 80, so the break comes before the item; 68 + 12 = 80 just fits. The
  // 90 bytes fit on no line, and at column 0 a break would only leave an empty one.
  const struct {
    std::size_t before;
    std::size_t item;
    bool broken;
  } cases[] = {{70, 12, true}, {68, 12, false}, {0, 90, false}};
  for (const auto& c : cases) {
    testing::FakeConsole console;
    ConsoleChannel channel(console);
    channel.printText(std::string(c.before, 'a'));
    channel.printText(std::string(c.item, 'b'));
    const std::string expected =
        std::string(c.before, 'a') + (c.broken ? "\r\n" : "") + std::string(c.item, 'b');
    EXPECT_EQ(console.text, expected) << c.before << " + " << c.item;
  }
}

TEST(ConsoleWidth, ControlBytesTakeNoColumn) {
  testing::FakeConsole console;
  ConsoleChannel channel(console);
  // 80 bytes but only 76 columns, so "bcd" ends at 79 and stays on the line. Were the four control
  // bytes counted, it would end at 83 and be moved down.
  channel.printText("\x1b\x1b\x1b\x0c" + std::string(76, 'a'));
  channel.printText("bcd");
  channel.endLine();
  EXPECT_EQ(console.text, "\x1b\x1b\x1b\x0c" + std::string(76, 'a') + "bcd\r\n");
}

// A whole line handed on at once breaks where its items, printed one by one, would break.
TEST(ConsoleWidth, APrintLineBreaksAsItsItemsWould) {
  const struct {
    std::size_t before;
    std::string text;
  } cases[] = {{0, std::string(60, 'a')}, {10, std::string(60, 'a')},   {30, std::string(60, 'a')},
               {70, "\x1b\x1b\x1b"},      {70, std::string(8, '\x1b')}, {0, std::string(85, 'a')}};
  for (const auto& c : cases) {
    testing::FakeConsole itemByItem;
    ConsoleChannel items(itemByItem);
    testing::FakeConsole wholeLine;
    ConsoleChannel line(wholeLine);
    for (ConsoleChannel* channel : {&items, &line}) channel->printText(std::string(c.before, 'x'));
    items.printText(c.text);
    items.printNumber(-1234);
    items.printText("bcd");
    items.endLine();
    line.printLine({std::string_view(c.text), std::int64_t{-1234}, "bcd"});
    // Compares the two ways with each other only; the break's own place is pinned by the tests
    // above.
    EXPECT_EQ(wholeLine.text, itemByItem.text) << c.before << " + " << c.text.size();
  }
}

TEST(ProgressLine, MatchesTheConsoleTable) {
  // The blanks around a number come with it: one after it, and one before it unless a minus sign
  // stands there, hence "with-40 experience". -32768 is the lowest value the parameter can hold.
  const struct {
    std::size_t player;
    std::int16_t experience;
    const char* line;
  } cases[] = {
      {3, 1234, "Processing User Number 3 with 1234 experience."},
      {12, -40, "Processing User Number 12 with-40 experience."},
      {1, 0, "Processing User Number 1 with 0 experience."},
      {500, -32768, "Processing User Number 500 with-32768 experience."},
  };
  for (const auto& c : cases) {
    testing::FakeConsole console;
    ConsoleChannel channel(console);
    printProgressLine(channel, c.player, c.experience);
    EXPECT_EQ(console.text, std::string(c.line) + "\r\n");
  }
}

}  // namespace
}  // namespace tobulletin
