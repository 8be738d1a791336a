#pragma once

#include <map>

#include "platform/user_database.h"

namespace tobulletin::testing {

/// A user database held in memory: the accounts and groups a test lists, nothing else.
class FakeUserDatabase : public UserDatabase {
 public:
  std::map<UserId, UserEntry> users;
  std::map<GroupId, GroupEntry> groups;
  bool accountsUnreadable = false;  // reading every account fails part way

  std::optional<UserEntry> findUser(UserId user) const override {
    const auto found = users.find(user);
    return found != users.end() ? std::optional(found->second) : std::nullopt;
  }
  std::optional<GroupEntry> findGroup(GroupId group) const override {
    const auto found = groups.find(group);
    return found != groups.end() ? std::optional(found->second) : std::nullopt;
  }
  std::optional<std::vector<UserId>> usersOfPrimaryGroup(GroupId group) const override {
    if (accountsUnreadable) return std::nullopt;
    std::vector<UserId> sharing;
    for (const auto& [user, entry] : users)
      if (entry.group == group) sharing.push_back(user);
    return sharing;
  }
};

}  // namespace tobulletin::testing
