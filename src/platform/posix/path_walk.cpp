#include "platform/posix/path_walk.h"

#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "base/host_path.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/walk_refusals.h"

namespace tobulletin {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

/// A link of another account's that a walk follows only to what that same account owns, checked
/// where the last name of its target is entered: the account could point it anywhere.
struct LinkBond {
  std::string link;  // as it stands on disk
  uid_t owner;
};

/// One name of a path on its way. Names that come from a link's target are walked but never
/// shown: a failure names the path the way the user and the board know it.
struct WalkName {
  std::string text;
  bool shown;
  std::vector<LinkBond> bonds = {};  // of the links whose target ends in this name
};

/// The names of `path` to walk, never none: a path that names its start ("/", ".") walks ".".
std::deque<WalkName> namesOf(const std::string& path, bool shown) {
  std::deque<WalkName> names;
  for (const std::string_view name : pathNames(path)) names.push_back({std::string(name), shown});
  if (names.empty()) names.push_back({".", false});
  return names;
}

bool isShared(const struct stat& directory) {
  return (directory.st_mode & S_ISVTX) && (directory.st_mode & (S_IWGRP | S_IWOTH));
}

}  // namespace

/// A path on its way: the directory reached so far and the names still to walk, the last of
/// which is the file's own.
struct PathWalker::Walk {
  const std::string& path;
  const FileName& file;
  const WalkPolicy& policy;
  FileDescriptor owned = {};
  int directory = AT_FDCWD;  // the directory reached so far, `owned` once it is not the current
  struct stat status {};     // of that directory
  std::string shown = {};    // the directories walked, as they stand on disk, from the start
  std::deque<WalkName> pending = {};
  std::string found = {};  // the name the last lookup used, as it stands on disk
  int links = 0;

  void moveTo(FileDescriptor fd) {
    owned = std::move(fd);
    directory = owned.get();
    // A directory whose status cannot be read is judged as one every account may write.
    if (fstat(directory, &status) != 0) {
      status = {};
      status.st_mode = S_ISVTX | S_IWOTH;
      status.st_uid = static_cast<uid_t>(-1);
    }
  }
  /// The name last looked up, as it stands on disk, from the start directory: the directory
  /// alone where that name came from a link's target, or where the walk has entered it.
  std::string foundPath() const {
    return pending.empty() || !pending.front().shown ? shown : joinPath(shown, found);
  }
  FileName foundName() const {
    const std::string at = foundPath();
    // The start directory has no name of its own from where the run stands.
    return file.at(at.empty() ? "." : at);
  }
};

PathWalker::PathWalker(bool rootRule, const struct stat& current, const RootTrust* trust)
    : rootRule_(rootRule), runAs_(geteuid()), trust_(trust), current_(current) {}

bool PathWalker::trusts(const struct stat& directory, uid_t user) const {
  return !isShared(directory) || user == runAs_ || user == directory.st_uid;
}

bool PathWalker::checksLinks(const struct stat& directory) const {
  return rootRule_ || isShared(directory);
}

void PathWalker::changedDirectory(const struct stat& status, std::string shown) {
  current_ = status;
  shownCurrent_ = std::move(shown);
  names_.entered(status);
}

int PathWalker::statusIn(int directory, const char* name, struct stat& status) const {
  const int got = fstatat(directory, name, &status, rootRule_ ? AT_SYMLINK_NOFOLLOW : 0);
  if (got != 0 || !rootRule_ || !S_ISLNK(status.st_mode) || status.st_uid != 0) return got;
  return fstatat(directory, name, &status, 0);
}

Resolved PathWalker::resolve(const std::string& path, const FileName& file,
                             const WalkPolicy& policy) {
  Walk walk{
      .path = path, .file = file, .policy = policy, .status = current_, .shown = shownCurrent_};
  walk.pending = namesOf(path, true);
  if (path.starts_with('/')) {
    walk.moveTo(FileDescriptor(open("/", linuxOnly::kDirectoryHandle)));
    walk.shown = "/";
  }
  const bool entersLast = policy.last == WalkPolicy::Last::entered;
  for (;;) {
    if (walk.pending.size() > 1 || (entersLast && !walk.pending.empty())) {
      if (!enter(walk)) return Resolved{.reached = false};
      continue;
    }
    if (entersLast) return ending(walk, walk.status, false);
    struct stat status;
    if (onNextName(walk, {.status = &status}) != 0) {
      if (errno != ENOENT) fail(walk, errno, true);
      return ending(walk, std::nullopt, false);
    }
    if (!S_ISLNK(status.st_mode) || policy.last == WalkPolicy::Last::kept ||
        policy.last == WalkPolicy::Last::ownFile)
      return ending(walk, status, false);
    // The kernel's own links (linuxOnly::isInProc), which no other user can plant, and any link
    // where the walker need not judge them, are the system's to follow: to a file to read, and
    // to a device or a FIFO (/dev/stdout) to write through. A file to replace is replaced where
    // the link leads, so that the link keeps working.
    if (!checksLinks(walk.status) || linuxOnly::isInProc(walk.directory)) {
      struct stat target;
      const bool leads = fstatat(walk.directory, walk.found.c_str(), &target, 0) == 0;
      const bool reads = policy.last == WalkPolicy::Last::read;
      if (leads && (reads || (!S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode))))
        return ending(walk, target, true);
      if (reads && errno == ENOENT) return ending(walk, std::nullopt, true);
      if (reads) fail(walk, errno, true);
    }
    // A link that is gone by the time it is read was swapped for something else under the run.
    if (!followLink(walk)) fail(walk, ENOENT);
  }
}

Resolved PathWalker::ending(Walk& walk, std::optional<struct stat> status, bool throughLink) const {
  Resolved resolved{.owned = std::move(walk.owned),
                    .directory = walk.directory,
                    .name = walk.policy.last == WalkPolicy::Last::entered ? "." : walk.found,
                    .status = status,
                    .throughLink = throughLink,
                    .found = walk.foundName(),
                    .written = writtenName(walk),
                    .directoryPath = walk.shown.empty() ? "." : walk.shown,
                    .operation = walk.policy.operation,
                    .after = walk.policy.after};
  if (walk.policy.last == WalkPolicy::Last::written ||
      walk.policy.last == WalkPolicy::Last::ownFile)
    resolved.refusal =
        refuseWriting(resolved.found, status, resolved.directory,
                      status && trusts(walk.status, status->st_uid), trust_, trust_ && !rootRule_);
  return resolved;
}

bool PathWalker::enter(Walk& walk) {
  const WalkName& name = walk.pending.front();  // used only while it stands there
  const bool checks = checksLinks(walk.status);
  int fd = onNextName(walk, {.flags = linuxOnly::kDirectoryHandle | (checks ? O_NOFOLLOW : 0)});
  if (fd < 0 && checks && (errno == ENOTDIR || errno == ELOOP)) {
    if (!linuxOnly::isInProc(walk.directory)) {
      if (followLink(walk)) return true;
      if (walk.policy.missingEndsWalk) return false;
      fail(walk, ENOTDIR);
    }
    fd = openat(walk.directory, walk.found.c_str(), linuxOnly::kDirectoryHandle);
  }
  if (fd < 0) {
    if (walk.policy.missingEndsWalk && names_.listingError() == 0 &&
        (errno == ENOENT || errno == ENOTDIR))
      return false;
    fail(walk, errno);
  }
  walk.moveTo(FileDescriptor(fd));
  // Where a link of another account's led, what it leads to must be that account's own.
  for (const LinkBond& bond : name.bonds)
    if (walk.status.st_uid != bond.owner)
      refuseLinkLeadingAway(failed(walk), bond.link, bond.owner, walk.directory,
                            walk.status.st_uid);
  if (name.shown) walk.shown = joinPath(walk.shown, walk.found);
  walk.pending.pop_front();
  return true;
}

bool PathWalker::followLink(Walk& walk) {
  const FileDescriptor link(openat(walk.directory, walk.found.c_str(), linuxOnly::kLinkHandle));
  struct stat status;
  if (!link.valid() || fstat(link.get(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
  const std::string linkPath = walk.foundPath();
  if (!trusts(walk.status, status.st_uid))
    refuseLinkInSharedDirectory(failed(walk), linkPath, status.st_uid, walk.directory);
  const bool othersLink = rootRule_ && status.st_uid != 0;  // bonded where it is not refused
  if (othersLink && !walk.policy.followsOwnersLinks)
    refuseOthersLink(failed(walk), linkPath, status.st_uid);
  if (++walk.links > kMostLinks) fail(walk, ELOOP);
  const std::optional<std::string> target = linuxOnly::linkTarget(link.get());
  if (!target) fail(walk, errno);
  walk.shown = linkPath;
  std::vector<LinkBond> bonds = std::move(walk.pending.front().bonds);
  if (othersLink) bonds.push_back({linkPath, status.st_uid});
  walk.pending.pop_front();
  std::deque<WalkName> names = namesOf(*target, false);
  names.back().bonds = std::move(bonds);
  walk.pending.insert(walk.pending.begin(), names.begin(), names.end());
  if (target->starts_with('/')) walk.moveTo(FileDescriptor(open("/", linuxOnly::kDirectoryHandle)));
  return true;
}

std::string PathWalker::failed(const Walk& walk) const {
  return std::string(walk.policy.operation) + " " + writtenName(walk).described();
}

FileName PathWalker::writtenName(const Walk& walk) const {
  if (!walk.file.written.empty()) return walk.file;
  return walk.file.at(walk.path.starts_with('/') ? walk.path : joinPath(shownCurrent_, walk.path));
}

void PathWalker::fail(const Walk& walk, int error, bool found) const {
  // The entry refused, for a refusal to name whose it is.
  PathBlame blame{PathBlame::Kind::file, absolutePathOf(walk.directory), walk.found};
  if (names_.listingError() != 0) {
    error = names_.listingError();
    blame = {PathBlame::Kind::readingDirectory, blame.directory, {}};
  } else if (error == ENOENT && walk.pending.size() > 1) {
    blame = {PathBlame::Kind::findingName, blame.directory, walk.pending.front().text};
  }
  const FileName file = found ? walk.foundName() : writtenName(walk);
  failOnPath(walk.policy.operation, file.described(), error, blame, walk.policy.after);
}

void PathWalker::fail(const Resolved& resolved, int error) const {
  const FileName& file = error == ENOENT ? resolved.written : resolved.found;
  failOnPath(resolved.operation, file.described(), error,
             {PathBlame::Kind::file, absolutePathOf(resolved.directory), resolved.name},
             resolved.after);
}

int PathWalker::onNextName(Walk& walk, const NameCache::Probe& probe) {
  const int result =
      names_.lookUp(walk.directory, walk.status, walk.policy.lookup == NameLookup::asWritten,
                    walk.pending.front().text, walk.found, probe);
  if (!names_.several().empty())
    refuseSeveralMatches(failed(walk), names_.several(), walk.directory);
  return result;
}

int PathWalker::openInCurrent(std::string_view name, int flags, std::string& used,
                              const FileName& file) {
  const int noFollow = checksLinks(current_) ? O_NOFOLLOW : 0;
  const int fd = names_.lookUp(AT_FDCWD, current_, false, name, used, {.flags = flags | noFollow});
  if (!names_.several().empty())
    refuseSeveralMatches("cannot open " + file.at(joinPath(shownCurrent_, name)).described(),
                         names_.several(), AT_FDCWD);
  return fd;
}

}  // namespace tobulletin
