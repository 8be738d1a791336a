/*
 * Checks pattern matching with a table of patterns, 8.3 names and expected answers, then the
 * wildcard test on its own. Each row of the table runs as a separate test, so one wrong answer
 * does not hide the rest.
 */
#include "shell/name_pattern.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

// The name is given ready split and in capitals, so a row tests the pattern alone and not the
// making of 8.3 names.
struct MatchCase {
  const char* pattern;
  DosName name;
  bool matches;
  friend void PrintTo(const MatchCase& c, std::ostream* out) {
    // gtest's string printer writes bytes past ASCII as \x escapes, so test names stay ASCII.
    *out << ::testing::PrintToString(std::string(c.pattern)) << " on "
         << ::testing::PrintToString(c.name.stem + "." + c.name.extension);
  }
};

class NamePatternMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(NamePatternMatch, MatchesStemAndExtensionApart) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(NamePattern(c.pattern).matches(c.name), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, NamePatternMatch,
    ::testing::Values(
        MatchCase{"*.dat", {"KESTREL", "DAT"}, true}, MatchCase{"*.DAT", {"KESTREL", "DAT"}, true},
        MatchCase{"*.dat", {"KESTREL", "DA"}, false}, MatchCase{"*.dat", {"KESTREL", ""}, false},
        MatchCase{"*.dat", {"DAT", "TXT"}, false},
        MatchCase{"kestrel.dat", {"KESTREL", "DAT"}, true},
        MatchCase{"kestrel.dat", {"KESTRE", "DAT"}, false},
        MatchCase{"k*.*", {"KESTREL", "DAT"}, true}, MatchCase{"k*.*", {"MARA", "DAT"}, false},
        MatchCase{"*a.dat", {"BOB", "DAT"}, true},  // nothing after '*' counts
        MatchCase{"k?strel.d?t", {"KESTREL", "DAT"}, true}, MatchCase{"ma??.*", {"MARA", ""}, true},
        MatchCase{"ma??.*", {"MA", ""}, true},  // '?' also matches the filling
        MatchCase{"ma??.*", {"MARAS", ""}, false},
        MatchCase{"mara", {"MARA", "DAT"}, true},  // no dot: any extension
        MatchCase{"mara.", {"MARA", "DAT"}, false}, MatchCase{"mara.", {"MARA", ""}, true},
        MatchCase{"*", {"MARA", "DAT"}, true}, MatchCase{"", {"MARA", "DAT"}, true},
        MatchCase{"abcdefghij.dat", {"ABCDEFGH", "DAT"}, true},  // cut to 8.3
        MatchCase{"\xe4*.*", {"\xe4X", ""}, true}, MatchCase{"\xe4*.*", {"\xc4X", ""}, false}));

// An empty pattern has no wildcard although NamePattern matches every name with it, so a caller
// that treats the two alike must test for emptiness itself.
TEST(HasWildcard, TellsPatternsFromNames) {
  EXPECT_TRUE(hasWildcard("*.dat"));
  EXPECT_TRUE(hasWildcard("kestr?l"));
  EXPECT_FALSE(hasWildcard("users"));
  EXPECT_FALSE(hasWildcard(""));
}

}  // namespace
}  // namespace tobulletin
