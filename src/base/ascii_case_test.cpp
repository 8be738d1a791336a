#include "base/ascii_case.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(AsciiCase, FoldsOnlyTheAsciiLetters) {
  // Both ends of each alphabet, the bytes beside them, and glyphs of the board's character
  // set that a host locale would call letters (0x84 and 0x8E are its small and capital a
  // umlaut, 0xE4 and 0xC4 their Latin-1 twins).
  const std::string smalls = "az";
  const std::string capitals = "AZ";
  const std::string others = std::string("@[`{09 .\0", 9) + "\x84\x8E\xE4\xC4\xFF";
  EXPECT_EQ(asciiUpper(smalls + capitals + others), capitals + capitals + others);
  for (const char c : smalls + capitals) EXPECT_TRUE(isAsciiLetter(c)) << c;
  for (const char c : others) {
    EXPECT_FALSE(isAsciiLetter(c)) << static_cast<int>(c);
    EXPECT_EQ(asciiLower(c), c) << static_cast<int>(c);
  }
  for (std::size_t at = 0; at < smalls.size(); ++at)
    EXPECT_EQ(asciiLower(capitals[at]), smalls[at]);
  EXPECT_TRUE(equalIgnoringAsciiCase("TopTen.Ans", "TOPTEN.ANS"));
  EXPECT_FALSE(equalIgnoringAsciiCase("\x84", "\x8E"));  // the board's a umlauts stay apart
  EXPECT_FALSE(equalIgnoringAsciiCase("[", "{"));
  EXPECT_FALSE(equalIgnoringAsciiCase("TOPTEN", "TOPTEN.ANS"));
}

}  // namespace
}  // namespace tobulletin
