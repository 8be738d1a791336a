#include <gtest/gtest.h>

#include <algorithm>

#include "platform/user_database.h"

namespace tobulletin {
namespace {

// Every system names root and its group, and root's primary group is group root.
TEST(PosixUserDatabase, ReadsTheSystemsAccountsAndGroups) {
  const UserDatabase& database = systemUserDatabase();
  const std::optional<UserEntry> root = database.findUser(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "root");
  EXPECT_EQ(root->group, 0u);
  const std::optional<GroupEntry> group = database.findGroup(0);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->name, "root");
  const std::optional<std::vector<UserId>> sharing = database.usersOfPrimaryGroup(0);
  ASSERT_TRUE(sharing);
  EXPECT_NE(std::ranges::find(*sharing, 0u), sharing->end());
  EXPECT_FALSE(database.findUser(54321));
}

}  // namespace
}  // namespace tobulletin
