#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tobulletin {

/// An account's number and a group's, as the system numbers them.
using UserId = std::uint32_t;
using GroupId = std::uint32_t;

/// What the user database holds of one user.
struct UserEntry {
  std::string name;
  GroupId group;  // the primary group
  std::string home;
  std::string shell;
};

/// What the group database holds of one group.
struct GroupEntry {
  std::string name;
  std::vector<std::string> members;  // those listed, not those whose primary group it is
};

/// The system's accounts and groups.
class UserDatabase {
 public:
  virtual ~UserDatabase() = default;

  /// The entry of `user`; nothing for a user the database does not know.
  virtual std::optional<UserEntry> findUser(UserId user) const = 0;
  /// The entry of `group`; nothing for a group the database does not know.
  virtual std::optional<GroupEntry> findGroup(GroupId group) const = 0;
  /// Every account whose primary group is `group`; nothing when not every account could be read.
  virtual std::optional<std::vector<UserId>> usersOfPrimaryGroup(GroupId group) const = 0;
};

/// The database of the system the run is on, where it has one (not on Windows, whose runs
/// work as the account that starts them and name no owners).
const UserDatabase& systemUserDatabase();

/// The name of `user`, or "user N" for one the database does not know.
std::string userName(const UserDatabase& users, UserId user);

/// The name of `group`, or "group N" for one the database does not know.
std::string groupName(const UserDatabase& users, GroupId group);

/// True when what `group` may write counts as `owner`'s own: group root on root's board alone,
/// and on any other the owner's private group. That is the owner's primary group, with no member
/// listed in the group database and the primary group of no other account, as user-private
/// groups are made. False for an owner the database does not know.
bool isOwnersGroup(const UserDatabase& users, GroupId group, UserId owner);

// The same on the system's database, where it has one.
std::optional<UserEntry> findUser(UserId user);
std::string userName(UserId user);
std::string groupName(GroupId group);
bool isOwnersGroup(GroupId group, UserId owner);

}  // namespace tobulletin
