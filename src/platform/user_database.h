#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace tobulletin {

/// What the user database holds of one user.
struct UserEntry {
  std::string name;
  gid_t group;  // the primary group
};

/// The entry of `user`; nothing for a user the database does not know.
std::optional<UserEntry> findUser(uid_t user);

/// The name of `user`, or "user N" for one the database does not know.
std::string userName(uid_t user);

/// The name of `group`, or "group N" for one the database does not know.
std::string groupName(gid_t group);

}  // namespace tobulletin
