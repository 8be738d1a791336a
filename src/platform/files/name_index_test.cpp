#include "platform/files/name_index.h"

#include <gtest/gtest.h>

#include <vector>

namespace tobulletin {
namespace {

NameIndex indexOf(const std::vector<std::string>& names) {
  std::string packed;
  for (const std::string& name : names) packed += name + '\0';
  return NameIndex(packed);
}

using Names = std::vector<std::string_view>;

TEST(NameIndex, FindsNamesWithoutRegardToAsciiCase) {
  const NameIndex index = indexOf({"users", "kestrel.dat", "Mara.Dat", "\xe4x.dat"});
  EXPECT_EQ(index.matches("USERS"), Names{"users"});
  EXPECT_EQ(index.matches("KESTREL.DAT"), Names{"kestrel.dat"});
  EXPECT_EQ(index.matches("mara.dat"), Names{"Mara.Dat"});
  EXPECT_EQ(index.matches("\xe4X.DAT"), Names{"\xe4x.dat"});
  EXPECT_EQ(index.matches("\xc4X.DAT"), Names{});  // only ASCII letters fold
  EXPECT_EQ(index.matches("KESTREL"), Names{});
}

TEST(NameIndex, GivesEveryNameThatMatchesInByteOrderWhenSeveralDo) {
  const NameIndex index = indexOf({"userS", "users", "Users", "USERS.TXT"});
  EXPECT_EQ(index.matches("USERS"), (Names{"Users", "userS", "users"}));
  EXPECT_EQ(index.matches("users"), (Names{"Users", "userS", "users"}));
}

}  // namespace
}  // namespace tobulletin
