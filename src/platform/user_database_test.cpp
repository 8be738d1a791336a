/*
 * Checks the group ownership rule and the fallback names against one small made-up system, so no
 * result depends on the accounts of the machine that runs the tests. The constants give each
 * account one trait that matters to the rule, board() turns them into database entries, and the
 * tests ask about pairs of them. Each test builds its own copy, so one may change its database
 * without touching another.
 */
#include "platform/user_database.h"

#include <gtest/gtest.h>

#include "support/fake_user_database.h"

namespace tobulletin {
namespace {

using testing::FakeUserDatabase;

constexpr UserId kSysop = 1000;  // its own group, as useradd makes it
constexpr UserId kDoor = 1001;   // its own group, with another account listed in it
constexpr UserId kGame = 1002;   // a primary group that kPlayer's is too
constexpr UserId kPlayer = 1003;
constexpr UserId kWheel = 1004;  // primary group root
constexpr UserId kLost = 1005;   // a primary group the group database does not know
constexpr GroupId kStaff = 50;   // no one's primary group, no one listed
// Neither an account nor a group in board(), so it serves as the unknown number for both kinds of
// lookup.
constexpr UserId kStranger = 54321;

FakeUserDatabase board() {
  FakeUserDatabase database;
  database.users = {{0, {"root", 0, "/root", "/bin/sh"}},
                    {kSysop, {"sysop", kSysop, "/home/sysop", "/bin/sh"}},
                    {kDoor, {"door", kDoor, "/home/door", "/bin/sh"}},
                    {kGame, {"game", kGame, "/srv/game", "/bin/sh"}},
                    {kPlayer, {"player", kGame, "/home/player", "/bin/sh"}},
                    {kWheel, {"wheel", 0, "/home/wheel", "/bin/sh"}},
                    {kLost, {"lost", kLost, "/", "/bin/sh"}}};
  // There is no entry for kLost's group, which makes that lookup come back empty. The sysop listed
  // under root shows that a listed member does not spoil group 0 on root's board.
  database.groups = {{0, {"root", {"sysop"}}},
                     {kSysop, {"sysop", {}}},
                     {kDoor, {"door", {"sysop"}}},
                     {kGame, {"game", {}}},
                     {kStaff, {"staff", {}}}};
  return database;
}

// The false cases stop at different steps of the rule. For example, kStaff (50) differs from the
// sysop's primary group 1000; kDoor matches but lists a member; kGame matches and lists no one,
// but account 1003 has primary group 1002 as well.
TEST(UserDatabase, GroupWriteCountsAsTheOwnersOnlyForTheOwnersOwnGroup) {
  const struct {
    const char* what;
    GroupId group;
    UserId owner;
    bool owners;
  } cases[] = {
      {"the owner's private group", kSysop, kSysop, true},
      {"a primary group with a listed member", kDoor, kDoor, false},
      {"a primary group that is another account's primary group too", kGame, kGame, false},
      {"another account's private group", kSysop, kDoor, false},
      {"a group that is no one's primary group", kStaff, kSysop, false},
      {"a primary group the group database does not know", kLost, kLost, false},
      {"a group of an owner the database does not know", kSysop, kStranger, false},
      {"group root on root's board, though others share it", 0, 0, true},
      {"group root, the owner's primary group", 0, kWheel, false},
      {"group root on another owner's board", 0, kSysop, false},
  };
  const FakeUserDatabase database = board();
  for (const auto& [what, group, owner, owners] : cases)
    EXPECT_EQ(isOwnersGroup(database, group, owner), owners) << what;
}

TEST(UserDatabase, APrivateGroupIsNoOnesWhenNotEveryAccountCanBeRead) {
  FakeUserDatabase database = board();
  // The same question must first be answered with true, so that the false below can come only from
  // the accounts being unreadable.
  ASSERT_TRUE(isOwnersGroup(database, kSysop, kSysop));
  database.accountsUnreadable = true;
  EXPECT_FALSE(isOwnersGroup(database, kSysop, kSysop));
}

TEST(UserDatabase, NamesAnAccountOrAGroupItDoesNotKnowByItsNumber) {
  const FakeUserDatabase database = board();
  EXPECT_EQ(userName(database, kSysop), "sysop");
  EXPECT_EQ(userName(database, kStranger), "user 54321");
  EXPECT_EQ(groupName(database, kStaff), "staff");
  EXPECT_EQ(groupName(database, kStranger), "group 54321");
}

}  // namespace
}  // namespace tobulletin
