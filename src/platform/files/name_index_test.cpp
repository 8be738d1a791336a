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

TEST(NameIndex, FindsNamesWithoutRegardToAsciiCase) {
  const NameIndex index = indexOf({"users", "kestrel.dat", "Mara.Dat", "\xe4x.dat"});
  EXPECT_EQ(index.find("USERS"), "users");
  EXPECT_EQ(index.find("KESTREL.DAT"), "kestrel.dat");
  EXPECT_EQ(index.find("mara.dat"), "Mara.Dat");
  EXPECT_EQ(index.find("\xe4X.DAT"), "\xe4x.dat");
  EXPECT_EQ(index.find("\xc4X.DAT"), std::nullopt);  // only ASCII letters fold
  EXPECT_EQ(index.find("KESTREL"), std::nullopt);
}

TEST(NameIndex, TakesTheFirstInByteOrderWhenSeveralMatch) {
  const NameIndex index = indexOf({"userS", "users", "Users", "USERS.TXT"});
  EXPECT_EQ(index.find("USERS"), "Users");
  EXPECT_EQ(index.find("users"), "users");  // the name as written comes first
}

}  // namespace
}  // namespace tobulletin
