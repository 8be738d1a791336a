#include "platform/files/path_walk.h"

#include <dirent.h>
#include <limits.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/run_failure.h"

namespace tobulletin {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

/// The names in the open directory `directory` but "." and "..", each followed by a zero byte.
std::string listNames(int directory) {
  std::string names;
  const int listed = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return names;
  DIR* dir = fdopendir(listed);
  if (dir == nullptr) {
    close(listed);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names += name;
    names += '\0';
  }
  closedir(dir);
  return names;
}

std::string ownerName(uid_t owner) {
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "user " + std::to_string(owner);
}

/// The names of `path` to walk, never none: a path that names its start ("/", ".") walks ".".
std::deque<WalkName> namesOf(const std::string& path, bool shown) {
  std::deque<WalkName> names;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    start = end + 1;
    if (!name.empty() && name != ".") names.push_back({std::move(name), shown});
  }
  if (names.empty()) names.push_back({".", false});
  return names;
}

/// The links of /proc (/proc/self, /proc/self/fd/1 behind /dev/stdout) are the kernel's, made
/// for this very process, and no other user can plant one there; some name no path at all.
bool holdsKernelsLinks(int directory) {
  struct statfs status;
  return fstatfs(directory, &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

std::string joinPath(const std::string& directory, std::string_view name) {
  std::string joined;
  joined.reserve(directory.size() + 1 + name.size());
  joined += directory;
  if (!directory.empty() && directory.back() != '/') joined += '/';
  joined += name;
  return joined;
}

bool isSingleName(std::string_view path) {
  return !path.empty() && path != "." && path.find('/') == std::string_view::npos;
}

void Walk::moveTo(FileDescriptor fd) {
  owned = std::move(fd);
  directory = owned.get();
}

void Walk::fail(const std::string& named, int error) const {
  throw RunFailure(std::string(operation) + " " + named + ": " + std::strerror(error) + after);
}

PathWalker::PathWalker(bool rootRule, DirectoryKey current)
    : rootRule_(rootRule), currentKey_(current) {}

void PathWalker::changedDirectory(DirectoryKey key, std::string shown) {
  currentKey_ = key;
  shownCurrent_ = std::move(shown);
}

bool PathWalker::systemMayFollow(const Walk& walk) const {
  return !rootRule_ || holdsKernelsLinks(walk.directory);
}

std::string PathWalker::shownPathOf(const Walk& walk, const std::string& lastName) const {
  std::string shown = walk.pending.empty() || walk.pending.front().shown
                          ? joinPath(walk.shown, lastName)
                          : walk.shown;
  // The start directory has no name of its own from where the run stands.
  return shown.empty() ? "." : shown;
}

std::string PathWalker::labelOf(const Walk& walk, const std::string& lastName) const {
  return std::string(walk.label.kind) + " " + shownPathOf(walk, lastName);
}

std::string PathWalker::labelOfMissing(const Walk& walk) const {
  std::string text(walk.label.kind);
  text += ' ';
  if (!walk.label.written.empty()) {
    text += walk.label.written;
  } else {
    text += walk.path.starts_with('/') ? walk.path : joinPath(shownCurrent_, walk.path);
  }
  return text;
}

Walk PathWalker::walkToLastName(const std::string& path, const FileLabel& label,
                                std::string_view operation, bool exactNames) {
  Walk walk(path, label, operation);
  walk.exactNames = exactNames;
  if (path.starts_with('/')) {
    walk.moveTo(FileDescriptor(open("/", kDirectoryFlags)));
    walk.shown = "/";
  } else {
    walk.shown = shownCurrent_;
  }
  walk.pending = namesOf(path, true);
  enterAllButLast(walk);
  return walk;
}

void PathWalker::enterAllButLast(Walk& walk) {
  while (walk.pending.size() > 1) {
    const WalkName name = std::move(walk.pending.front());
    walk.pending.pop_front();
    enter(walk, name.text, name.shown);
  }
}

void PathWalker::enter(Walk& walk, std::string_view text, bool shown) {
  std::string used;
  int fd = onName(
      walk, text,
      [this](int directory, const char* entry) {
        return openat(directory, entry, kDirectoryFlags | (rootRule_ ? O_NOFOLLOW : 0));
      },
      used);
  if (fd < 0 && rootRule_ && (errno == ENOTDIR || errno == ELOOP)) {
    if (!holdsKernelsLinks(walk.directory)) {
      if (followLink(walk, used, shown)) return;
      errno = ENOTDIR;
    } else {
      fd = openat(walk.directory, used.c_str(), kDirectoryFlags);
    }
  }
  if (fd < 0) walk.fail(labelOfMissing(walk), errno);
  walk.moveTo(FileDescriptor(fd));
  if (shown) walk.shown = joinPath(walk.shown, used);
}

const NameIndex& PathWalker::readNames(int directory) {
  DirectoryKey key = currentKey_;
  if (directory != AT_FDCWD) {
    struct stat status;
    if (fstat(directory, &status) != 0 || !S_ISDIR(status.st_mode)) {
      static const NameIndex none;
      return none;
    }
    key = {status.st_dev, status.st_ino};
  }
  return names_[key] = NameIndex(listNames(directory));
}

bool PathWalker::followLink(Walk& walk, const std::string& name, bool shown) {
  const FileDescriptor link(openat(walk.directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat status;
  if (!link.valid() || fstat(link.get(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
  const std::string linkPath = shown ? joinPath(walk.shown, name) : walk.shown;
  if (rootRule_ && status.st_uid != 0)
    throw RunFailure(std::string(walk.operation) + " " + labelOfMissing(walk) + ": symbolic link " +
                     linkPath + " belongs to " + ownerName(status.st_uid) +
                     ", and a run as root follows only links that root owns; run the job as the "
                     "board's user (User= in its unit), or let root own the link");
  if (++walk.links > kMostLinks) walk.fail(labelOfMissing(walk), ELOOP);
  std::vector<char> buffer(PATH_MAX);
  // Read from the link itself, so the target is that of the link whose owner was checked.
  const ssize_t length = readlinkat(link.get(), "", buffer.data(), buffer.size());
  if (length < 0) walk.fail(labelOfMissing(walk), errno);
  const std::string target(buffer.data(), static_cast<std::size_t>(length));
  walk.shown = linkPath;
  const std::deque<WalkName> names = namesOf(target, false);
  walk.pending.insert(walk.pending.begin(), names.begin(), names.end());
  if (target.starts_with('/')) walk.moveTo(FileDescriptor(open("/", kDirectoryFlags)));
  return true;
}

int PathWalker::openInCurrent(std::string_view name, int flags, std::string& used) {
  return onNameIn(
      AT_FDCWD, false, name,
      [&](int directory, const char* entry) {
        return openat(directory, entry, flags | (rootRule_ ? O_NOFOLLOW : 0));
      },
      used);
}

int PathWalker::openLastName(Walk& walk, int flags, bool linkIsRefused, std::string& used) {
  const bool noFollow = rootRule_ || linkIsRefused;
  for (;;) {
    const WalkName name = walk.pending.front();
    const int fd = onName(
        walk, name.text,
        [&](int directory, const char* entry) {
          return openat(directory, entry, flags | (noFollow ? O_NOFOLLOW : 0));
        },
        used);
    if (fd >= 0 || !noFollow || linkIsRefused || errno != ELOOP) return fd;
    if (holdsKernelsLinks(walk.directory)) return openat(walk.directory, used.c_str(), flags);
    walk.pending.pop_front();
    if (!followLink(walk, used, name.shown)) {
      errno = ELOOP;
      return -1;
    }
    enterAllButLast(walk);
  }
}

}  // namespace tobulletin
