/*
 * Checks dosNameOf, isDosReserved and isPlayerStem on literal names and on sweeps over forbidden
 * bytes. A table of host names, each with its 8.3 form or nothing, drives one parameterised test;
 * the loops try bytes or names one at a time, so that a failure shows which one broke. The
 * forbidden punctuation is spelled out again instead of being read from kDosReserved, so a
 * character dropped from that constant fails a test.
 */
#include "base/dos_name.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

struct NameCase {
  const char* hostName;
  std::optional<DosName> expected;
  // gtest's string printer writes bytes past ASCII as \x escapes, so test names stay ASCII.
  friend void PrintTo(const NameCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.hostName));
  }
};

class DosNameOf : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameOf, GivesTheCapitalised83FormOrNothing) {
  EXPECT_EQ(dosNameOf(GetParam().hostName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DosNameOf,
    ::testing::Values(NameCase{"kestrel.dat", DosName{"KESTREL", "DAT"}},
                      NameCase{"Mara.Dat", DosName{"MARA", "DAT"}},
                      NameCase{"ABCDEFGH.TXT", DosName{"ABCDEFGH", "TXT"}},
                      NameCase{"readme", DosName{"README", ""}}, NameCase{"a.b", DosName{"A", "B"}},
                      NameCase{"old mara.dat", DosName{"OLD MARA", "DAT"}},
                      NameCase{"\xe4x.dat", DosName{"\xe4X", "DAT"}},  // only ASCII letters
                      NameCase{"abcdefghi.dat", std::nullopt},         // stem of 9
                      NameCase{"kestrel.data", std::nullopt},          // extension of 4
                      NameCase{"kestrel.dat.bak", std::nullopt}, NameCase{".dat", std::nullopt},
                      NameCase{"kestrel.", std::nullopt}, NameCase{".", std::nullopt},
                      NameCase{"..", std::nullopt}, NameCase{"", std::nullopt},
                      NameCase{" mara.dat", std::nullopt},  // a blank at a part's end is filling
                      NameCase{"mara .dat", std::nullopt}, NameCase{"mara.da ", std::nullopt},
                      NameCase{"mara.\tda", std::nullopt}));

TEST(DosNameOf, LeavesOutEveryByteTheBoardsSystemNeverAllowed) {
  std::string forbidden = "\"*+,/:;<=>?[\\]|";
  // Starts at 1: a zero byte needs a string of explicit length, and is checked after the loop.
  for (int c = 1; c < 32; ++c) forbidden += static_cast<char>(c);
  forbidden += '\x7f';
  for (const char c : forbidden) {
    EXPECT_EQ(dosNameOf(std::string("ab") + c + ".dat"), std::nullopt) << static_cast<int>(c);
    // The extension has two characters, within its limit of three, so only the byte itself can
    // cause the refusal.
    EXPECT_EQ(dosNameOf(std::string("ab.d") + c), std::nullopt) << static_cast<int>(c);
  }
  // The length 7 keeps the bytes after the zero byte; without it the string would end there and be
  // the valid name "a".
  EXPECT_EQ(dosNameOf(std::string("a\0b.dat", 7)), std::nullopt);
  EXPECT_EQ(dosNameOf("!#$%&'(.)-@"), (DosName{"!#$%&'(", ")-@"}));
}

TEST(DosReserved, LeavesTheDotAndTheBlankOut) {
  for (const char c : std::string_view("\"*+,/:;<=>?[\\]|")) EXPECT_TRUE(isDosReserved(c)) << c;
  // Not reserved does not mean allowed: dosNameOf refuses 0x7f as a control byte, and isPlayerStem
  // tests the blank and the dot itself.
  for (const char c : std::string_view(". !#$%&'()-@^_`{}~\x7f"))
    EXPECT_FALSE(isDosReserved(c)) << c;
}

TEST(PlayerStem, IsOneToEightCharactersThatDosAllowsInAName) {
  for (const char* name : {"A", "KESTREL", "12345678", "mara", "J\x94RG", "A-B_C~!", "#$%&'()@"})
    EXPECT_TRUE(isPlayerStem(name)) << name;
  // "A B" fails here though dosNameOf takes "old mara.dat": a player's stem may hold no blank even
  // inside.
  for (const char* name : {"",    "123456789", "KESTREL.DAT", "A B",   " A",   "A*",   "A?",
                           "A/B", "A\\B",      "A:",          "\"A\"", "A|B",  "A,B",  "A;B",
                           "A=B", "A+B",       "A<B",         "A[B]",  "A\tB", "A\x7f"})
    EXPECT_FALSE(isPlayerStem(name)) << name;
}

}  // namespace
}  // namespace tobulletin
