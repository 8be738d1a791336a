/*
 * Resolves an interpreter's absolute path one name at a time through directory handles, and
 * returns it with every link replaced. A queue holds the names still to walk; a link puts its
 * target's names at the front, and an absolute target also sends the walk back to "/". Each link
 * and the last entry are judged by the RootTrust before the walk goes on, and a refusal or a
 * failed step ends it with an exception.
 */
#include "platform/posix/trusted_interpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/linux_only.h"
#include "platform/process/command_interpreter.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

// The fortieth link is still followed; the forty-first ends the walk with ELOOP, which is also how
// a link that leads to itself comes to an end.
constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

/// The names of `path` still to walk, in order.
std::deque<std::string> namesOf(const std::string& path) {
  std::deque<std::string> names;
  for (const std::string_view name : pathNames(path)) names.emplace_back(name);
  return names;
}

/// Refuses `program` for `entry`, the first thing on its way that another account could
/// change; `found` names the entry that was found, `entry.directory` one above it.
[[noreturn]] void refuse(const std::string& program, const std::string& found,
                         const RootTrust::UntrustedEntry& entry, uid_t owner) {
  // An empty `entry.directory` means that the entry itself is at fault, otherwise a directory
  // above it. When the program itself is at fault, `what` equals `program` and the words "on the
  // way to" are left out, so the message does not name it twice.
  const std::string what = entry.directory.empty() ? found : "directory " + entry.directory;
  const struct stat& status = entry.status;
  throw RunFailure(
      (what == program ? what : what + " on the way to " + program) + " " + entry.problem +
      " (owner " + userName(status.st_uid) + ", group " + groupName(status.st_gid) + ", mode " +
      modeText(status.st_mode) + "), and a run started as root starts only a program that root" +
      (owner == 0 ? "" : " and " + userName(owner)) +
      " alone may change: keep the interpreter where no other account may change it or a "
      "directory on its way" +
      std::string(kWithoutComspec));
}

FileDescriptor openRoot(const InterpreterProgram& program) {
  FileDescriptor root(open("/", linuxOnly::kDirectoryHandle));
  if (!root.valid()) program.failToStart(systemReason(errno));
  return root;
}

}  // namespace

std::string trustedInterpreterPath(const std::string& named, const RootTrust& trust) {
  const InterpreterProgram program{named};
  const std::string label = program.label();
  if (!named.starts_with('/'))
    throw RunFailure(label +
                     " is no absolute path, and a run started as root starts a program only by "
                     "its full path: name it so in COMSPEC" +
                     std::string(kWithoutComspec));
  std::deque<std::string> names = namesOf(named);
  FileDescriptor directory = openRoot(program);
  // Kept in step with `directory`: both change together when a name is entered and when an
  // absolute link restarts the walk.
  std::string walked = "/";  // the directories entered, with no link among them
  for (int links = 0; !names.empty();) {
    const std::string name = std::move(names.front());
    names.pop_front();
    // Opened relative to the directory already held, so renaming a directory above cannot divert
    // this step. The handle is on a link itself, not on its target, which the S_ISLNK test below
    // relies on.
    FileDescriptor entry(openat(directory.get(), name.c_str(), linuxOnly::kLinkHandle));
    struct stat status;
    if (!entry.valid() || fstat(entry.get(), &status) != 0)
      program.failToStart(systemReason(errno));
    const bool isLink = S_ISLNK(status.st_mode);
    // A directory in the middle of the path is not judged at its own step; the check made for a
    // link or for the last name is given the directory that holds it, to judge the way there. A
    // link is judged before its target is read.
    if (isLink || names.empty()) {
      const std::string found = isLink ? "link " + joinPath(walked, name) : label;
      if (const auto untrusted = trust.untrustedOnWayTo(directory.get(), status))
        refuse(label, found, *untrusted, trust.owner());
    }
    if (isLink) {
      if (++links > kMostLinks) program.failToStart(systemReason(ELOOP));
      const std::optional<std::string> target = linuxOnly::linkTarget(entry.get());
      if (!target) program.failToStart(systemReason(errno));
      const std::deque<std::string> targetNames = namesOf(*target);
      // With "l/x" still to walk and l leading to "../b", the queue becomes "..", "b", "x". A
      // relative target goes on from the directory that holds the link, so `directory` and
      // `walked` stay as they are.
      names.insert(names.begin(), targetNames.begin(), targetNames.end());
      if (target->starts_with('/')) {
        directory = openRoot(program);
        walked = "/";
      }
      continue;
    }
    if (name == "..") {
      // Cutting the last name is right only because `walked` holds no link. "/a/b" becomes "/a";
      // the minimum of 1 keeps the leading slash, so "/a" becomes "/" and "/" stays as it is.
      walked.erase(std::max<std::size_t>(walked.rfind('/'), 1));
    } else {
      walked = joinPath(walked, name);
    }
    if (names.empty()) break;
    // Comes after the test for the last name, since the program itself need not be a directory;
    // only an entry with names still to follow must be one.
    if (!S_ISDIR(status.st_mode)) program.failToStart(systemReason(ENOTDIR));
    directory = std::move(entry);
  }
  return walked;
}

}  // namespace tobulletin
