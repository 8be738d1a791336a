/*
 * Looks up users and groups in the system's passwd and group databases. Both lookups by id go
 * through one loop that enlarges the buffer, while listing a primary group's users takes a pass
 * over all passwd entries. The free functions at the end answer from one shared, stateless
 * database object.
 */
#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <vector>

#include "platform/user_database.h"

namespace tobulletin {
namespace {

/// Calls the reentrant lookup `lookup(entry, buffer, size, found)` with a buffer that grows
/// until the entry fits; nullptr when there is none.
template <typename Entry, typename Lookup>
const Entry* lookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
  // Doubles from 4096 bytes up to 1 MiB, where ERANGE too ends the search. The result points to
  // `entry`, whose strings lie in `buffer`, so both must outlive its use. An error gives nullptr,
  // just as a missing entry does.
  for (buffer.resize(4096);; buffer.resize(buffer.size() * 2)) {
    Entry* found = nullptr;
    const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
    if (error != ERANGE || buffer.size() >= (1u << 20)) return error == 0 ? found : nullptr;
  }
}

/// The passwd and group databases, through the C library's reentrant calls.
class PosixUserDatabase : public UserDatabase {
 public:
  std::optional<UserEntry> findUser(UserId user) const override {
    passwd entry{};
    std::vector<char> buffer;
    const passwd* found =
        lookUp(entry, buffer, [user](passwd* into, char* bytes, std::size_t size, passwd** result) {
          return getpwuid_r(user, into, bytes, size, result);
        });
    if (found == nullptr) return std::nullopt;
    return UserEntry{found->pw_name, found->pw_gid, found->pw_dir, found->pw_shell};
  }

  std::optional<GroupEntry> findGroup(GroupId group) const override {
    struct group entry {};
    std::vector<char> buffer;
    const struct group* found =
        lookUp(entry, buffer,
               [group](struct group* into, char* bytes, std::size_t size, struct group** result) {
                 return getgrgid_r(group, into, bytes, size, result);
               });
    if (found == nullptr) return std::nullopt;
    GroupEntry named{found->gr_name, {}};
    // gr_mem ends with a null pointer. It lists the members named in the group's entry, so users
    // who have it only as primary group may be absent; usersOfPrimaryGroup finds those.
    for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
      named.members.emplace_back(*member);
    return named;
  }

  std::optional<std::vector<UserId>> usersOfPrimaryGroup(GroupId group) const override {
    std::vector<UserId> users;
    bool unread = false;
    // Rewinds to the first entry. The position is shared by the whole process, so two such passes
    // must not overlap.
    setpwent();
    passwd other{};
    std::vector<char> buffer(4096);
    for (;;) {
      passwd* next = nullptr;
      const int error = getpwent_r(&other, buffer.data(), buffer.size(), &next);
      if (error == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (error != 0 || next == nullptr) {
        // ENOENT marks the end of the entries. Any other error, including ERANGE at 1 MiB, makes
        // the result nullopt, so a partial list is never taken for a full one.
        unread = error != 0 && error != ENOENT;
        break;
      }
      if (next->pw_gid == group) users.push_back(next->pw_uid);
    }
    endpwent();
    if (unread) return std::nullopt;
    return users;
  }
};

}  // namespace

const UserDatabase& systemUserDatabase() {
  // Built on the first call, which C++ makes thread-safe, and kept until the program exits.
  static const PosixUserDatabase database;
  return database;
}

std::optional<UserEntry> findUser(UserId user) {
  return systemUserDatabase().findUser(user);
}

std::string userName(UserId user) {
  return userName(systemUserDatabase(), user);
}

std::string groupName(GroupId group) {
  return groupName(systemUserDatabase(), group);
}

bool isOwnersGroup(GroupId group, UserId owner) {
  return isOwnersGroup(systemUserDatabase(), group, owner);
}

}  // namespace tobulletin
