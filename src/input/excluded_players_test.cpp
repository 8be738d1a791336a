/*
 * Checks that exclusions match whole stems in any letter case and remember their matches, and that
 * one trailing ".DAT" is cut from an option's value.
 */
#include "input/excluded_players.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(ExcludedPlayers, AreMatchedByTheirFileStemInAnyLetterCaseAndNoteWhatTheyMatched) {
  ExcludedPlayers excluded({"TestChar", "GONE", "testchar"});
  // A stem one letter short, one letter long or empty must neither match nor mark an entry, as the
  // leftOutAny check after the loop confirms.
  for (const char* stem : {"TESTCHA", "TESTCHARS", "", "KESTREL"})
    EXPECT_FALSE(excluded.leavesOut(stem)) << stem;
  EXPECT_FALSE(excluded.leftOutAny());
  for (const char* stem : {"TESTCHAR", "testchar", "TestChar"})
    EXPECT_TRUE(excluded.leavesOut(stem)) << stem;
  EXPECT_TRUE(excluded.leftOutAny());
  std::vector<bool> matched;
  for (const auto& exclusion : excluded.exclusions()) matched.push_back(exclusion.matched);
  EXPECT_EQ(matched, (std::vector<bool>{true, false, true}));  // both spellings, GONE not
  EXPECT_FALSE(ExcludedPlayers().leavesOut("KESTREL"));
}

TEST(ExcludedStem, DropsADatExtensionInAnyLetterCaseOnly) {
  // One extension goes at most, so "A.DAT.DAT" gives "A.DAT"; "SYSOPDAT" has no dot before DAT and
  // stays whole.
  const std::pair<const char*, const char*> cases[] = {
      {"SYSOP.DAT", "SYSOP"}, {"sysop.dat", "sysop"}, {"Sysop.Dat", "Sysop"},
      {"SYSOP", "SYSOP"},     {".DAT", ""},           {"DAT", "DAT"},
      {"A.TXT", "A.TXT"},     {"A.DAT.DAT", "A.DAT"}, {"SYSOPDAT", "SYSOPDAT"}};
  for (const auto& [value, stem] : cases) EXPECT_EQ(excludedStemOf(value), stem) << value;
}

}  // namespace
}  // namespace tobulletin
