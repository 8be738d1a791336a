/*
 * Compares plainText with a table of inputs and expected texts.
 */
#include "platform/terminal/plain_text.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(PlainText, EscapesEveryControlByteInOctalAndNothingElse) {
  // The length 3 keeps the zero byte, at which a bare literal would end. Backslashes and bytes
  // from 128 up are expected back unchanged.
  const struct {
    std::string text;
    std::string plain;
  } cases[] = {
      {"C:\\BBS\\TOPTEN.ANS", "C:\\BBS\\TOPTEN.ANS"},
      {"\x1b]0;owned\a\x1b[2J", "\\033]0;owned\\007\\033[2J"},
      {std::string("a\0b", 3), "a\\000b"},
      {"\t\n\r\x1f\x7f", "\\011\\012\\015\\037\\177"},
      {" ~\x80\xff J\xc3\xb6rg", " ~\x80\xff J\xc3\xb6rg"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plainText(c.text), c.plain) << c.plain;
}

}  // namespace
}  // namespace tobulletin
