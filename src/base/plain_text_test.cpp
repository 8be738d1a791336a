/*
 * Compares plainText with the exact bytes expected, for text that must pass unchanged and for
 * bytes that must become octal, such as 0x9b, which is 2*64 + 3*8 + 3 and so "\233".
 */
#include "base/plain_text.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(PlainText, EscapesEveryControlByteAndEveryByteThatIsNoPrintableUtf8InOctal) {
  // Some literals are split because a \x escape takes in every hex digit after it: "\x9b" followed
  // directly by "31m" would be read as one larger number.
  const struct {
    std::string text;
    std::string plain;
  } cases[] = {
      {"C:\\BBS\\TOPTEN.ANS", "C:\\BBS\\TOPTEN.ANS"},
      {"\x1b]0;owned\a\x1b[2J", "\\033]0;owned\\007\\033[2J"},
      {std::string("a\0b", 3), "a\\000b"},
      {"\t\n\r\x1f\x7f", "\\011\\012\\015\\037\\177"},
      {" ~ J\xc3\xb6rg \xe2\x94\x80 \xf0\x9f\x98\x80",
       " ~ J\xc3\xb6rg \xe2\x94\x80 \xf0\x9f\x98\x80"},
      {"\x9b"
       "31m\x80\xff",
       "\\233"
       "31m\\200\\377"},
      {"\xc2\x9b"
       "2J \xc2\x85 \xc2\xa0",
       "\\302\\233"
       "2J \\302\\205 \xc2\xa0"},
      {"\xc0\xaf \xe0\x80\xaf \xed\xa0\x80 \xf4\x90\x80\x80",
       "\\300\\257 \\340\\200\\257 \\355\\240\\200 \\364\\220\\200\\200"},
      {"J\xf6rg \xe2\x94", "J\\366rg \\342\\224"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plainText(c.text), c.plain) << c.plain;
}

}  // namespace
}  // namespace tobulletin
