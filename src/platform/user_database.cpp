#include "platform/user_database.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <vector>

namespace tobulletin {
namespace {

/// Calls the reentrant lookup `lookup(entry, buffer, size, found)` with a buffer that grows
/// until the entry fits; nullptr when there is none.
template <typename Entry, typename Lookup>
const Entry* lookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
  for (buffer.resize(4096);; buffer.resize(buffer.size() * 2)) {
    Entry* found = nullptr;
    const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
    if (error != ERANGE || buffer.size() >= (1u << 20)) return error == 0 ? found : nullptr;
  }
}

/// The group database's entry for `group`, held in `entry` and `buffer`; nullptr when none.
const struct group* findGroup(gid_t group, struct group& entry, std::vector<char>& buffer) {
  return lookUp(entry, buffer,
                [group](struct group* into, char* bytes, std::size_t size, struct group** result) {
                  return getgrgid_r(group, into, bytes, size, result);
                });
}

}  // namespace

std::optional<UserEntry> findUser(uid_t user) {
  passwd entry{};
  std::vector<char> buffer;
  const passwd* found =
      lookUp(entry, buffer, [user](passwd* into, char* bytes, std::size_t size, passwd** result) {
        return getpwuid_r(user, into, bytes, size, result);
      });
  if (found == nullptr) return std::nullopt;
  return UserEntry{found->pw_name, found->pw_gid, found->pw_dir, found->pw_shell};
}

std::string userName(uid_t user) {
  const std::optional<UserEntry> entry = findUser(user);
  return entry ? entry->name : "user " + std::to_string(user);
}

bool isPrivateGroupOf(gid_t group, uid_t user) {
  const std::optional<UserEntry> entry = findUser(user);
  if (!entry || entry->group != group) return false;
  struct group groupEntry {};
  std::vector<char> buffer;
  const struct group* found = findGroup(group, groupEntry, buffer);
  if (found == nullptr || (found->gr_mem != nullptr && found->gr_mem[0] != nullptr)) return false;
  // Every account, for one that shares the group as its own primary group.
  bool shared = false;
  setpwent();
  passwd other{};
  std::vector<char> otherBuffer(4096);
  for (;;) {
    passwd* next = nullptr;
    const int error = getpwent_r(&other, otherBuffer.data(), otherBuffer.size(), &next);
    if (error == ERANGE && otherBuffer.size() < (1u << 20)) {
      otherBuffer.resize(otherBuffer.size() * 2);
      continue;
    }
    if (error != 0 || next == nullptr) {
      shared = shared || (error != 0 && error != ENOENT);  // unread accounts are not trusted
      break;
    }
    if (next->pw_gid == group && next->pw_uid != user) shared = true;
  }
  endpwent();
  return !shared;
}

std::string groupName(gid_t group) {
  struct group entry {};
  std::vector<char> buffer;
  const struct group* found = findGroup(group, entry, buffer);
  return found != nullptr ? found->gr_name : "group " + std::to_string(group);
}

}  // namespace tobulletin
