/*
 * Checks lookups in a NameIndex without regard to ASCII letter case, through matches and find,
 * which must agree on how many names match.
 */
#include "platform/files/name_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/ascii_case.h"

namespace tobulletin {
namespace {

NameIndex indexOf(const std::vector<std::string>& names) {
  std::string packed;
  // The zero is added as a char: the literal "\0" would count as an empty C string, and the names
  // would run together.
  for (const std::string& name : names) packed += name + '\0';
  return NameIndex(packed);
}

using Names = std::vector<std::string_view>;

TEST(NameIndex, FindsNamesWithoutRegardToAsciiCase) {
  // 0xc4 and 0xe4 differ only in the 0x20 bit, which NameIndex::hashOf sets, so the comparison has
  // to tell those names apart.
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
      EXPECT_EQ(found.name, c.found.front());
    }
  }
}

TEST(NameIndex, GivesEveryNameThatMatchesInByteOrderWhenSeveralDo) {
  const NameIndex index = indexOf({"userS", "users", "Users", "USERS.TXT"});
  // 'U' (0x55) sorts before 'u' (0x75), then 'S' before 's', whichever spelling was asked for.
  EXPECT_EQ(index.matches("USERS"), (Names{"Users", "userS", "users"}));
  EXPECT_EQ(index.matches("users"), (Names{"Users", "userS", "users"}));
  EXPECT_EQ(index.find("USERS").count, 3u);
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
  // A default index has no slots at all; one built from no names has a single free slot (2 * 0 +
  // 1).
  EXPECT_EQ(NameIndex().find("P1.DAT").count, 0u);
  EXPECT_EQ(indexOf({}).find("P1.DAT").count, 0u);
}

}  // namespace
}  // namespace tobulletin
