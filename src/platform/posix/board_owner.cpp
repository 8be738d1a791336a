#include "platform/posix/board_owner.h"

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/environment.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/linux_only.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

// The search path of a login that is not root's.
constexpr const char* kSafePath = "/usr/local/bin:/usr/bin:/bin";

/// Takes the identity of `user`, in the order that leaves nothing of root's behind: groups
/// first, while the run may still set them.
void takeIdentity(uid_t user, gid_t group, const std::optional<UserEntry>& entry,
                  const std::string& who) {
  const int grouped = entry ? initgroups(entry->name.c_str(), group) : setgroups(1, &group);
  if (grouped != 0) failWithSystemError("cannot take the groups of", who, errno);
  if (setresgid(group, group, group) != 0)
    failWithSystemError("cannot take the group of", who, errno);
  // While the saved user is root's, the kernel lets only root attach, whatever fs.suid_dumpable
  // says; the process is made one that no account may attach to, or read the descriptors of,
  // before the saved user goes too.
  if (setresuid(user, user, 0) != 0) failWithSystemError("cannot work as", who, errno);
  if (linuxOnly::refuseAttachment() != 0) failWithSystemError("cannot work as", who, errno);
  if (setresuid(user, user, user) != 0) failWithSystemError("cannot work as", who, errno);
  // Kept capabilities or a saved user of root's would let the board's files win root back.
  if (setuid(0) == 0 || getuid() != user || geteuid() != user || getgid() != group ||
      getegid() != group)
    throw RunFailure("cannot work as " + who + ": root could be taken back");
}

/// Whether the variable of `entry` ("NAME=value") is one a run passes on from root: what
/// chooses the board's interpreter, the terminal, the language and the time zone.
bool isKeptFromRoot(std::string_view entry) {
  const std::string_view name = entry.substr(0, entry.find('='));
  return name == "COMSPEC" || name == "TERM" || name == "LANG" || name == "TZ" ||
         name.starts_with("LC_") || name.starts_with("TOBULLETIN_");
}

/// Leaves the run nothing of root's environment but what isKeptFromRoot keeps, and gives it the
/// owner's own login variables.
void resetEnvironment(const std::optional<UserEntry>& entry) {
  std::vector<std::string> kept;
  for (std::string& variable : environmentEntries())
    if (isKeptFromRoot(variable)) kept.push_back(std::move(variable));
  if (linuxOnly::clearEnvironment() != 0) throw RunFailure("cannot reset the environment");
  for (const std::string& variable : kept) {
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos) continue;
    setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
  }
  setenv("PATH", kSafePath, 1);
  setenv("HOME", entry && !entry->home.empty() ? entry->home.c_str() : "/", 1);
  setenv("SHELL", entry && !entry->shell.empty() ? entry->shell.c_str() : "/bin/sh", 1);
  if (!entry) return;
  setenv("USER", entry->name.c_str(), 1);
  setenv("LOGNAME", entry->name.c_str(), 1);
}

}  // namespace

BoardOwner findBoardOwner() {
  if (geteuid() != 0) {
    noteWhoTheRunWorksAs();
    return {};
  }
  const FileDescriptor startDirectory(open(".", linuxOnly::kDirectoryHandle));
  struct stat start;
  if (!startDirectory.valid() || fstat(startDirectory.get(), &start) != 0)
    failWithSystemError("cannot open", startDirectoryNamed(), errno);
  const std::string path = absolutePathOf(AT_FDCWD);
  if (path.empty()) failWithSystemError("cannot find", "the start directory", errno);
  RootTrust trust(start.st_uid, path);
  trust.refuseUntrustedStart(startDirectory.get());
  if (start.st_uid == 0) {
    noteWhoTheRunWorksAs();
    return {trust, std::nullopt};
  }
  const std::optional<UserEntry> entry = findUser(start.st_uid);
  const std::string name = entry ? entry->name : userName(start.st_uid);
  if (!entry && start.st_gid == 0)
    throw RunFailure("start directory " + path + " belongs to " + name +
                     ", whom the user database does not know, and to group root; a run as root "
                     "gives no other account root's group: give the directory to the board's "
                     "account (chown -R USER:GROUP " +
                     path + "), or add " + name + " to the user database");
  return {trust, OwnerAccount{start.st_uid, entry ? entry->group : start.st_gid, entry,
                              name + ", the owner of " + path}};
}

void workAs(const OwnerAccount& account) {
  takeIdentity(account.user, account.group, account.entry, account.who);
  resetEnvironment(account.entry);
  noteWhoTheRunWorksAs();
}

}  // namespace tobulletin
