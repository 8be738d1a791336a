/*
 * Puts account and group numbers into words and judges whether a group is its owner's alone,
 * asking only the database passed in, so a test can supply its own.
 */
#include "platform/user_database.h"

#include <algorithm>

namespace tobulletin {

std::string userName(const UserDatabase& users, UserId user) {
  const std::optional<UserEntry> entry = users.findUser(user);
  return entry ? entry->name : "user " + std::to_string(user);
}

std::string groupName(const UserDatabase& users, GroupId group) {
  const std::optional<GroupEntry> entry = users.findGroup(group);
  return entry ? entry->name : "group " + std::to_string(group);
}

bool isOwnersGroup(const UserDatabase& users, GroupId group, UserId owner) {
  // Group 0 is settled before any lookup: with owner 0 it passes whoever else shares it, and with
  // owner 1000 it fails even if 0 is that account's primary group.
  if (group == 0) return owner == 0;
  const std::optional<UserEntry> entry = users.findUser(owner);
  if (!entry || entry->group != group) return false;
  const std::optional<GroupEntry> groupEntry = users.findGroup(group);
  if (!groupEntry || !groupEntry->members.empty()) return false;
  // Accounts that could not be read may share the group.
  const std::optional<std::vector<UserId>> sharing = users.usersOfPrimaryGroup(group);
  return sharing && std::ranges::all_of(*sharing, [owner](UserId other) { return other == owner; });
}

}  // namespace tobulletin
