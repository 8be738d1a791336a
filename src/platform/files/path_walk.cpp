#include "platform/files/path_walk.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/directory_reader.h"
#include "platform/files/path_failure.h"
#include "platform/linux_only.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

/// The names of `path` to walk, never none: a path that names its start ("/", ".") walks ".".
std::deque<WalkName> namesOf(const std::string& path, bool shown) {
  std::deque<WalkName> names;
  for (const std::string_view name : pathNames(path)) names.push_back({std::string(name), shown});
  if (names.empty()) names.push_back({".", false});
  return names;
}

}  // namespace

bool isSingleName(std::string_view path) {
  return !path.empty() && path != "." && path.find('/') == std::string_view::npos;
}

void Walk::moveTo(FileDescriptor fd) {
  owned = std::move(fd);
  directory = owned.get();
}

PathWalker::PathWalker(bool rootRule, DirectoryKey current)
    : rootRule_(rootRule), currentKey_(current) {}

bool PathWalker::ChangeTimes::operator==(const ChangeTimes& other) const {
  const auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return same(modified, other.modified) && same(changed, other.changed);
}

void PathWalker::changedDirectory(DirectoryKey key, std::string shown) {
  currentKey_ = key;
  shownCurrent_ = std::move(shown);
  // Names read ahead stand only for a directory unchanged since: one that has had a name made
  // or removed meanwhile is read again at its first lookup.
  if (const auto ahead = readAhead_.find(key); ahead != readAhead_.end()) {
    struct stat now;
    if (stat(".", &now) != 0 || !(ChangeTimes::of(now) == ahead->second)) names_.erase(key);
    readAhead_.erase(ahead);
  }
}

void PathWalker::readNamesOf(int directory) {
  // The times come first, so that a change while the names are read is a change since.
  struct stat before;
  if (fstat(directory, &before) == 0 && readNames(directory) != nullptr)
    readAhead_[{before.st_dev, before.st_ino}] = ChangeTimes::of(before);
  listingError_ = 0;  // a directory that cannot be listed fails at a lookup there, if any
}

bool PathWalker::systemMayFollow(const Walk& walk) const {
  return !rootRule_ || linuxOnly::isInProc(walk.directory);
}

int PathWalker::statusIn(int directory, const char* name, struct stat& status) const {
  if (!rootRule_) return fstatat(directory, name, &status, 0);
  if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISLNK(status.st_mode) || status.st_uid != 0) return 0;
  return fstatat(directory, name, &status, 0);
}

std::string PathWalker::foundPath(const Walk& walk, const std::string& lastName) const {
  std::string shown = walk.pending.empty() || walk.pending.front().shown
                          ? joinPath(walk.shown, lastName)
                          : walk.shown;
  // The start directory has no name of its own from where the run stands.
  return shown.empty() ? "." : shown;
}

FileName PathWalker::writtenName(const Walk& walk) const {
  if (!walk.file.written.empty()) return walk.file;
  return walk.file.at(walk.path.starts_with('/') ? walk.path : joinPath(shownCurrent_, walk.path));
}

void PathWalker::fail(const Walk& walk, int error, bool found) const {
  // The entry refused, for a refusal to name whose it is.
  PathBlame blame{PathBlame::Kind::file, absolutePathOf(walk.directory), walk.found};
  if (listingError_ != 0) {
    error = listingError_;
    blame = {PathBlame::Kind::readingDirectory, absolutePathOf(walk.directory), {}};
  } else if (error == ENOENT && walk.pending.size() > 1) {
    blame = {PathBlame::Kind::findingName, absolutePathOf(walk.directory),
             walk.pending.front().text};
  }
  const FileName file = found ? foundName(walk, walk.found) : writtenName(walk);
  failOnPath(walk.policy.operation, file.described(), error, blame, walk.policy.after);
}

Walk PathWalker::startWalk(const std::string& path, const FileName& file,
                           const WalkPolicy& policy) {
  Walk walk(path, file, policy);
  if (path.starts_with('/')) {
    walk.moveTo(FileDescriptor(open("/", linuxOnly::kDirectoryHandle)));
    walk.shown = "/";
  } else {
    walk.shown = shownCurrent_;
  }
  walk.pending = namesOf(path, true);
  return walk;
}

Step PathWalker::enter(Walk& walk) {
  const WalkName& name = walk.pending.front();
  int fd = onNextName(walk, [this](int directory, const char* entry) {
    return openat(directory, entry, linuxOnly::kDirectoryHandle | (rootRule_ ? O_NOFOLLOW : 0));
  });
  if (fd < 0 && rootRule_ && (errno == ENOTDIR || errno == ELOOP)) {
    if (!linuxOnly::isInProc(walk.directory)) return Step::followOrNoDirectory;
    fd = openat(walk.directory, walk.found.c_str(), linuxOnly::kDirectoryHandle);
  }
  if (fd < 0) {
    if (walk.policy.missingDirectory == WalkPolicy::Missing::endsWalk && listingError_ == 0 &&
        (errno == ENOENT || errno == ENOTDIR))
      return Step::absent;
    fail(walk, errno);
  }
  walk.moveTo(FileDescriptor(fd));
  if (name.shown) walk.shown = joinPath(walk.shown, walk.found);
  walk.pending.pop_front();
  return Step::done;
}

const NameIndex* PathWalker::readNames(int directory) {
  DirectoryKey key = currentKey_;
  if (directory != AT_FDCWD) {
    struct stat status;
    if (fstat(directory, &status) != 0 || !S_ISDIR(status.st_mode)) {
      static const NameIndex none;
      return &none;
    }
    key = {status.st_dev, status.st_ino};
  }
  DirectoryReader reader(directory);
  std::string names;
  int error = 0;
  while (const std::optional<std::string_view> name = reader.next()) {
    if (names.size() + name->size() + 1 > NameIndex::kMostBytes) {
      error = EOVERFLOW;
      break;
    }
    names += *name;
    names += '\0';
  }
  if (error == 0) error = reader.error();
  if (error != 0) {
    listingError_ = errno = error;
    return nullptr;
  }
  return &(names_[key] = NameIndex(std::move(names)));
}

const NameIndex* PathWalker::knownNames(int directory) {
  DirectoryKey key = currentKey_;
  if (directory != AT_FDCWD) {
    struct stat status;
    if (fstat(directory, &status) != 0 || !S_ISDIR(status.st_mode)) return nullptr;
    key = {status.st_dev, status.st_ino};
  }
  if (const auto known = names_.find(key); known != names_.end()) return &known->second;
  const NameIndex* names = readNames(directory);
  listingError_ = 0;  // a name as written may still be opened; only its absence blames this
  return names;
}

void PathWalker::failOnSeveralMatches(const std::string& named, int directory,
                                      const std::vector<std::string_view>& found) const {
  std::string names;
  for (std::size_t at = 0; at < found.size(); ++at) {
    if (at > 0) names += at + 1 == found.size() ? " and " : ", ";
    names += found[at];
  }
  const std::string where = absolutePathOf(directory);
  throw RunFailure(named + ": " + names + (where.empty() ? "" : " in " + where) +
                   (found.size() == 2 ? " both" : " all") +
                   " match that name in letter case, and the run cannot tell which is meant: "
                   "rename or remove all but one");
}

bool PathWalker::followLink(Walk& walk) {
  const std::string& name = walk.found;
  const FileDescriptor link(openat(walk.directory, name.c_str(), linuxOnly::kLinkHandle));
  struct stat status;
  if (!link.valid() || fstat(link.get(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
  const bool shown = walk.pending.front().shown;
  const std::string linkPath = shown ? joinPath(walk.shown, name) : walk.shown;
  if (rootRule_ && status.st_uid != 0)
    throw RunFailure(std::string(walk.policy.operation) + " " + writtenName(walk).described() +
                     ": symbolic link " + linkPath + " belongs to " + userName(status.st_uid) +
                     ", and a run as root follows only links that root owns; run the job as the "
                     "board's user (User= in its unit), or let root own the link");
  if (++walk.links > kMostLinks) fail(walk, ELOOP);
  std::vector<char> buffer(PATH_MAX);
  // Read from the link itself, so the target is that of the link whose owner was checked.
  const ssize_t length = readlinkat(link.get(), "", buffer.data(), buffer.size());
  if (length < 0) fail(walk, errno);
  const std::string target(buffer.data(), static_cast<std::size_t>(length));
  walk.shown = linkPath;
  walk.pending.pop_front();
  const std::deque<WalkName> names = namesOf(target, false);
  walk.pending.insert(walk.pending.begin(), names.begin(), names.end());
  if (target.starts_with('/')) walk.moveTo(FileDescriptor(open("/", linuxOnly::kDirectoryHandle)));
  return true;
}

int PathWalker::openInCurrent(std::string_view name, int flags, std::string& used,
                              const FileName& file) {
  return onNameIn(
      AT_FDCWD, false, name,
      [&](int directory, const char* entry) {
        return openat(directory, entry, flags | (rootRule_ ? O_NOFOLLOW : 0));
      },
      used, [&] { return "cannot open " + file.at(pathInCurrent(name)).described(); });
}

int PathWalker::openLastName(Walk& walk, int flags, bool linkIsRefused) {
  const bool noFollow = rootRule_ || linkIsRefused;
  int fd = -1;
  walkTo(walk, [&](Walk& at) {
    fd = onNextName(at, [&](int directory, const char* entry) {
      return openat(directory, entry, flags | (noFollow ? O_NOFOLLOW : 0));
    });
    if (fd >= 0 || !noFollow || linkIsRefused || errno != ELOOP) return Step::done;
    if (linuxOnly::isInProc(at.directory)) {
      fd = openat(at.directory, at.found.c_str(), flags);
      return Step::done;
    }
    return Step::followRefusedLink;
  });
  return fd;
}

}  // namespace tobulletin
