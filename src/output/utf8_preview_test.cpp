/*
 * Prints the same CP437 line through the preview channel in both line end modes and compares the
 * bytes that reach a fake console.
 */
#include "output/utf8_preview.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace tobulletin {
namespace {

using LineEnd = Utf8PreviewChannel::LineEnd;

TEST(Utf8Preview, GivesTheCodePagesCharactersAndEndsLinesAsAsked) {
  // 0xc9 becomes e2 95 94 and 0x84 becomes c3 a4; the cases differ only in the CR.
  const struct {
    LineEnd lineEnd;
    const char* expected;
  } cases[] = {{LineEnd::asWritten, "\x1b[1m\xe2\x95\x94\xc3\xa4\r\n"},
               {LineEnd::lineFeed, "\x1b[1m\xe2\x95\x94\xc3\xa4\n"}};
  for (const auto& c : cases) {
    testing::FakeConsole console;
    Utf8PreviewChannel channel(console, c.lineEnd);
    channel.printText("\x1b[1m\xc9\x84");  // ESC passes; the box corner and a-umlaut of CP437
    channel.endLine();
    EXPECT_EQ(console.text, c.expected);
  }
}

}  // namespace
}  // namespace tobulletin
