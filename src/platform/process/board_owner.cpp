#include "platform/process/board_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/files/path_failure.h"
#include "platform/files/root_trust.h"
#include "platform/run_failure.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

/// Takes the identity of `user`, in the order that leaves nothing of root's behind: groups
/// first, while the run may still set them.
void takeIdentity(uid_t user, gid_t group, const std::optional<UserEntry>& entry,
                  const std::string& who) {
  const int grouped = entry ? initgroups(entry->name.c_str(), group) : setgroups(1, &group);
  if (grouped != 0) failWithSystemError("cannot take the groups of", who, errno);
  if (setgid(group) != 0) failWithSystemError("cannot take the group of", who, errno);
  if (setuid(user) != 0) failWithSystemError("cannot work as", who, errno);
  // Kept capabilities or a saved user of root's would let the board's files win root back.
  if (setuid(0) == 0 || getuid() != user || geteuid() != user || getgid() != group ||
      getegid() != group)
    throw RunFailure("cannot work as " + who + ": root could be taken back");
}

}  // namespace

void workAsBoardOwner() {
  if (geteuid() != 0) return noteWhoTheRunWorksAs("the run works as " + userName(geteuid()));
  struct stat start;
  if (stat(".", &start) != 0) failWithSystemError("cannot open", startDirectoryNamed(), errno);
  const std::string path = absolutePathOf(AT_FDCWD);
  if (path.empty()) failWithSystemError("cannot find", "the start directory", errno);
  if (start.st_uid == 0) return refuseChangeableByOthers(start, "start directory", path);
  const std::optional<UserEntry> entry = findUser(start.st_uid);
  const std::string name = entry ? entry->name : userName(start.st_uid);
  const std::string who = name + ", the owner of " + path;
  takeIdentity(start.st_uid, entry ? entry->group : start.st_gid, entry, who);
  noteWhoTheRunWorksAs("the run works as " + who);
}

}  // namespace tobulletin
