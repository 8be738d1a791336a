/*
 * Packs lists of names into a NameIndex and checks its lookups against each other: find must count
 * as many names as matches returns, and where onlyItselfCanMatch holds, find may give only the
 * wanted name. Small cases cover letter case, bytes that are no letters and several matches; the
 * last test looks up 20,000 names in one table.
 */
#include "base/name_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/ascii_case.h"

namespace tobulletin {
namespace {

NameIndex indexOf(const std::vector<std::string>& names) {
  std::string packed;
  // The last name needs its zero byte too: the constructor counts these bytes to size the table.
  for (const std::string& name : names) packed += name + '\0';
  return NameIndex(packed, 0x5eed);
}

using Names = std::vector<std::string_view>;

TEST(NameIndex, FindsNamesWithoutRegardToAsciiCase) {
  const NameIndex index = indexOf({"users", "kestrel.dat", "Mara.Dat", "\xe4x.dat"});
  const struct {
    std::string_view wanted;
    Names found;
  } cases[] = {
      {"USERS", {"users"}},
      {"KESTREL.DAT", {"kestrel.dat"}},
      {"mara.dat", {"Mara.Dat"}},
      {"\xe4X.DAT", {"\xe4x.dat"}},
      {"\xc4X.DAT", {}},  // only ASCII letters fold
      {"KESTREL", {}},
      {"KESTREL.DAT2", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(index.matches(c.wanted), c.found);
    const NameIndex::Found found = index.find(c.wanted);
    EXPECT_EQ(found.count, c.found.size());
    if (!c.found.empty()) {
      // No case here has more than one match, so the name find gives must be the front one.
      EXPECT_EQ(found.name, c.found.front());
    }
  }
}

TEST(NameIndex, GivesEveryNameThatMatchesInByteOrderWhenSeveralDo) {
  const NameIndex index = indexOf({"userS", "users", "Users", "USERS.TXT"});
  // Capitals sort before small letters: 'U' (0x55) puts "Users" first, then 'S' (0x53) puts
  // "userS" before "users".
  EXPECT_EQ(index.matches("USERS"), (Names{"Users", "userS", "users"}));
  EXPECT_EQ(index.matches("users"), (Names{"Users", "userS", "users"}));
  EXPECT_EQ(index.find("USERS").count, 3u);
}

TEST(NameIndex, NeedsNoLookupOnlyWhereTheNamesAndTheNameWantedShareOneLetterCase) {
  const NameIndex capitals = indexOf({"USERS", "KESTREL.DAT", "1.DAT"});
  const NameIndex small = indexOf({"users", "kestrel.dat"});
  const NameIndex mixed = indexOf({"USERS", "kestrel.dat"});
  // Bytes beside the letters, and above 127 with a letter's low seven bits, are no letters.
  const NameIndex noLetters = indexOf({"@[`{\xc1\xe1\xda\xfa", "1.$$$"});
  // The one letter is the ninth byte, past the first eight-byte word, so lettersOf sees it only
  // through lastWordAt.
  const NameIndex lastSmall = indexOf({"12345678z"});
  const NameIndex lastCapital = indexOf({"12345678Z"});
  const struct {
    // The temporary NameIndex() bound to this reference in the braces below lives as long as
    // `cases` does.
    const NameIndex& index;
    std::string_view wanted;
    bool onlyItself;
  } cases[] = {
      {capitals, "KESTREL.DAT", true},  {capitals, "MARA.DAT", true},
      {capitals, "123", true},          {capitals, "Kestrel.dat", false},
      {small, "kestrel.dat", true},     {small, "KESTREL.DAT", false},
      {mixed, "KESTREL.DAT", false},    {mixed, "users", false},
      {noLetters, "KESTREL.DAT", true}, {lastSmall, "Z", false},
      {lastCapital, "z", false},        {NameIndex(), "KESTREL.DAT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(c.index.onlyItselfCanMatch(c.wanted), c.onlyItself);
    // Where it holds, a lookup finds the name itself or nothing.
    if (c.onlyItself) {
      const NameIndex::Found found = c.index.find(c.wanted);
      EXPECT_TRUE(found.count == 0 || found.name == c.wanted);
    }
  }
}

TEST(NameIndex, FindsEachOfABoardOfNamesAndNoneThatIsNotThere) {
  std::vector<std::string> names;
  for (int n = 0; n < 20000; ++n) names.push_back("p" + std::to_string(n) + ".dat");
  const NameIndex index = indexOf(names);
  for (const std::string& name : names) {
    const NameIndex::Found found = index.find(asciiUpper(name));
    ASSERT_EQ(found.count, 1u) << name;
    EXPECT_EQ(found.name, name);
    EXPECT_EQ(index.find(name + "x").count, 0u) << name;
  }
  // A default index has no slots, so forEachMatch returns at once; one built of no names has 2 * 0
  // + 1 = 1 slot, which is free and ends the walk.
  EXPECT_EQ(NameIndex().find("P1.DAT").count, 0u);
  EXPECT_EQ(indexOf({}).find("P1.DAT").count, 0u);
}

}  // namespace
}  // namespace tobulletin
