#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace tobulletin {

/// What the user database holds of one user.
struct UserEntry {
  std::string name;
  gid_t group;  // the primary group
  std::string home;
  std::string shell;
};

/// The entry of `user`; nothing for a user the database does not know.
std::optional<UserEntry> findUser(uid_t user);

/// The name of `user`, or "user N" for one the database does not know.
std::string userName(uid_t user);

/// True when `group` is the private group of `user`: that user's primary group, with no member
/// listed in the group database and the primary group of no other account, as user-private
/// groups are made. False for a user the database does not know.
bool isPrivateGroupOf(gid_t group, uid_t user);

/// The name of `group`, or "group N" for one the database does not know.
std::string groupName(gid_t group);

}  // namespace tobulletin
