#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/run_failure.h"

namespace tobulletin {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + '/' + std::string(name);
}

std::string currentWorkingDirectory() {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
  return buffer.data();
}

mode_t modeForNewFiles() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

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

/// One name of a path on its way. Names that come from a link's target are walked but never
/// shown: a failure names the path the way the user and the board know it.
struct WalkName {
  std::string text;
  bool shown;
};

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

/// A path on its way: the directory reached so far and the names still to walk, the last of
/// which is the file's own.
struct PosixFileSystem::Walk {
  using Name = WalkName;

  Walk(std::string walked, const FileLabel& named, std::string_view failing)
      : path(std::move(walked)), label(named), operation(failing) {}

  std::string path;
  const FileLabel& label;
  std::string_view operation;
  FileDescriptor owned;
  int directory = AT_FDCWD;  // AT_FDCWD while the walk is still in the current directory
  std::string shown;         // the directories walked, as they stand on disk, from the start
  std::deque<Name> pending;
  int links = 0;
  std::string after;  // what a failure adds after its reason

  void moveTo(FileDescriptor fd) {
    owned = std::move(fd);
    directory = owned.get();
  }
  /// Throws "<operation> <kind> <path as written>: <reason><after>".
  [[noreturn]] void fail(const std::string& named, int error) const {
    throw RunFailure(std::string(operation) + " " + named + ": " + std::strerror(error) + after);
  }
};

PosixFileSystem::PosixFileSystem()
    : startDirectory_(open(".", kDirectoryFlags)),
      rootRule_(geteuid() == 0),
      newFileMode_(modeForNewFiles()) {
  struct stat status;
  if (!startDirectory_.valid() || fstat(startDirectory_.get(), &status) != 0)
    failWithSystemError("cannot open", "the start directory", errno);
  currentKey_ = {status.st_dev, status.st_ino};
  startKey_ = currentKey_;
}

std::string PosixFileSystem::shownPathOf(const Walk& walk, const std::string& lastName) const {
  return walk.pending.empty() || walk.pending.front().shown ? joinPath(walk.shown, lastName)
                                                            : walk.shown;
}

std::string PosixFileSystem::labelOf(const Walk& walk, const std::string& lastName) const {
  return std::string(walk.label.kind) + " " + shownPathOf(walk, lastName);
}

std::string PosixFileSystem::labelOfMissing(const Walk& walk) const {
  std::string text(walk.label.kind);
  text += ' ';
  if (!walk.label.written.empty()) {
    text += walk.label.written;
  } else {
    text += walk.path.starts_with('/') ? walk.path : joinPath(shownCurrent_, walk.path);
  }
  return text;
}

PosixFileSystem::Walk PosixFileSystem::walkToLastName(const std::string& path,
                                                      const FileLabel& label,
                                                      std::string_view operation) {
  Walk walk(path, label, operation);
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

void PosixFileSystem::enterAllButLast(Walk& walk) {
  while (walk.pending.size() > 1) {
    const Walk::Name name = std::move(walk.pending.front());
    walk.pending.pop_front();
    enter(walk, name.text, name.shown);
  }
}

void PosixFileSystem::enter(Walk& walk, std::string_view text, bool shown) {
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

template <typename Operation>
int PosixFileSystem::onName(const Walk& walk, std::string_view name, Operation operation,
                            std::string& used) {
  used = name;
  if (name == "..") return operation(walk.directory, "..");
  if (walk.directory == AT_FDCWD) {
    const auto known = names_.find(currentKey_);
    if (known != names_.end())
      if (const auto match = known->second.find(name)) used = *match;
  }
  const int result = operation(walk.directory, used.c_str());
  if (result >= 0 || errno != ENOENT) return result;
  const auto match = readNames(walk).find(name);
  if (!match || *match == used) {
    errno = ENOENT;
    return -1;
  }
  used = *match;
  return operation(walk.directory, used.c_str());
}

const NameIndex& PosixFileSystem::readNames(const Walk& walk) {
  DirectoryKey key = currentKey_;
  if (walk.directory != AT_FDCWD) {
    struct stat status;
    if (fstat(walk.directory, &status) != 0 || !S_ISDIR(status.st_mode)) {
      static const NameIndex none;
      return none;
    }
    key = {status.st_dev, status.st_ino};
  }
  return names_[key] = NameIndex(listNames(walk.directory));
}

bool PosixFileSystem::followLink(Walk& walk, const std::string& name, bool shown) {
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
  const std::deque<Walk::Name> names = namesOf(target, false);
  walk.pending.insert(walk.pending.begin(), names.begin(), names.end());
  if (target.starts_with('/')) walk.moveTo(FileDescriptor(open("/", kDirectoryFlags)));
  return true;
}

int PosixFileSystem::openLastName(Walk& walk, int flags, bool linkIsRefused, std::string& used) {
  const bool noFollow = rootRule_ || linkIsRefused;
  for (;;) {
    const Walk::Name name = walk.pending.front();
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

std::unique_ptr<SequentialFile> PosixFileSystem::openSequential(const std::string& path,
                                                                const FileLabel& label) {
  return openForReading(path, label, false);
}

std::unique_ptr<SequentialFile> PosixFileSystem::openOwnFile(const std::string& path,
                                                             const FileLabel& label) {
  return openForReading(path, label, true);
}

std::unique_ptr<SequentialFile> PosixFileSystem::openForReading(const std::string& path,
                                                                const FileLabel& label,
                                                                bool linkIsRefused) {
  Walk walk = walkToLastName(path, label, "cannot open");
  std::string used;
  FileDescriptor fd(openLastName(walk, O_RDONLY | O_CLOEXEC, linkIsRefused, used));
  if (!fd.valid()) walk.fail(errno == ENOENT ? labelOfMissing(walk) : labelOf(walk, used), errno);
  return sequentialFile(std::move(fd), label.kind, shownPathOf(walk, used));
}

std::unique_ptr<PositionedFile> PosixFileSystem::openPositioned(const std::string& path,
                                                                const FileLabel& label) {
  Walk walk = walkToLastName(path, label, "cannot open");
  std::string used;
  // Never waits: a FIFO or a device named like a player file must not hold the run up.
  FileDescriptor fd(openLastName(walk, O_RDONLY | O_NONBLOCK | O_CLOEXEC, false, used));
  if (!fd.valid()) {
    if (errno == ENOENT) return nullptr;
    walk.fail(labelOf(walk, used), errno);
  }
  const std::string named = labelOf(walk, used);
  // A player file is read at offsets, which only a regular file has.
  struct stat status;
  if (fstat(fd.get(), &status) != 0) failWithSystemError("cannot read", named, errno);
  if (S_ISDIR(status.st_mode)) failWithSystemError("cannot read", named, EISDIR);
  if (!S_ISREG(status.st_mode)) throw RunFailure("cannot read " + named + ": not a regular file");
  return positionedFile(std::move(fd), label.kind, shownPathOf(walk, used));
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceFile(const std::string& path,
                                                              const FileLabel& label) {
  return replace(path, label, false);
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceOwnFile(const std::string& path,
                                                                 const FileLabel& label) {
  return replace(path, label, true);
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replace(const std::string& path,
                                                          const FileLabel& label, bool ownFile) {
  if (path.empty() || path.back() == '/') {
    const std::string_view named = label.written.empty() ? std::string_view(path) : label.written;
    throw RunFailure("cannot create " + std::string(label.kind) + " " + std::string(named) +
                     ": its last name is empty");
  }
  Walk walk = walkToLastName(path, label, "cannot create");
  std::string used;
  struct stat status;
  bool exists = false;
  for (;;) {
    const Walk::Name name = walk.pending.front();
    const int found = onName(
        walk, name.text,
        [&](int directory, const char* entry) {
          return fstatat(directory, entry, &status, AT_SYMLINK_NOFOLLOW);
        },
        used);
    if (found != 0) {
      if (errno != ENOENT) walk.fail(labelOf(walk, used), errno);
      break;
    }
    exists = !S_ISLNK(status.st_mode);
    if (exists || ownFile) break;
    if (!rootRule_ || holdsKernelsLinks(walk.directory)) {
      // A link to a device or a FIFO (/dev/stdout) is written through, as the system follows it.
      struct stat target;
      if (fstatat(walk.directory, used.c_str(), &target, 0) == 0 && !S_ISREG(target.st_mode) &&
          !S_ISDIR(target.st_mode)) {
        FileDescriptor fd(openat(walk.directory, used.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (!fd.valid()) walk.fail(labelOf(walk, used), errno);
        return inPlaceFile(std::move(fd), labelOf(walk, used));
      }
    }
    // Replace the file the link points to, so that the link keeps working.
    walk.pending.pop_front();
    followLink(walk, used, name.shown);
    enterAllButLast(walk);
  }
  const std::string named = labelOf(walk, used);
  mode_t mode = newFileMode_;
  if (exists) {
    if (S_ISDIR(status.st_mode)) failWithSystemError("cannot create", named, EISDIR);
    if (!S_ISREG(status.st_mode)) {
      // A device or a FIFO such as /dev/null cannot be replaced by renaming, and must never be.
      FileDescriptor fd(
          openat(walk.directory, used.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
      if (!fd.valid()) failWithSystemError("cannot create", named, errno);
      return inPlaceFile(std::move(fd), named);
    }
    mode = status.st_mode & 07777;
  }
  FileDescriptor directory(openat(walk.directory, ".", kDirectoryFlags));
  if (!directory.valid()) failWithSystemError("cannot create", named, errno);
  return replacementIn(std::move(directory), used, mode,
                       {.sync = !ownFile, .removeLeftovers = !ownFile}, named);
}

void PosixFileSystem::removeFile(const std::string& path, const FileLabel& label) {
  Walk walk = walkToLastName(path, label, "cannot remove");
  std::string used;
  const int removed = onName(
      walk, walk.pending.front().text,
      [](int directory, const char* entry) { return unlinkat(directory, entry, 0); }, used);
  if (removed != 0) walk.fail(errno == ENOENT ? labelOfMissing(walk) : labelOf(walk, used), errno);
}

void PosixFileSystem::changeDirectory(const std::string& path) {
  // A failure says where it looked, since a relative path depends on where the run started.
  const std::string where =
      path.starts_with('/') ? path
                            : joinPath(shownCurrent_, path) + " in " + currentWorkingDirectory();
  const FileLabel label("directory", where);
  Walk walk = walkToLastName(path, label, "cannot enter");
  if (shownCurrent_.empty() && !path.starts_with('/'))
    walk.after = "; a run starts in the game's directory, or in the one named with -C";
  while (!walk.pending.empty()) {
    const Walk::Name name = std::move(walk.pending.front());
    walk.pending.pop_front();
    enter(walk, name.text, name.shown);
  }
  struct stat status;
  if (fchdir(walk.directory) != 0 || fstat(walk.directory, &status) != 0)
    walk.fail(labelOf(walk, ""), errno);
  currentKey_ = {status.st_dev, status.st_ino};
  shownCurrent_ = walk.shown;
}

void PosixFileSystem::returnToStart() {
  if (fchdir(startDirectory_.get()) != 0)
    failWithSystemError("cannot return to", "the start directory", errno);
  currentKey_ = startKey_;
  shownCurrent_.clear();
}

std::string PosixFileSystem::resolve(const std::string& path) {
  const FileLabel label("path");
  std::string resolved = path.starts_with('/') ? "/" : "";
  Walk walk(path, label, "cannot resolve");
  if (path.starts_with('/')) walk.moveTo(FileDescriptor(open("/", kDirectoryFlags)));
  bool reachable = true;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    std::string used = name;
    if (reachable) {
      const int fd = onName(
          walk, name,
          [](int directory, const char* entry) {
            return openat(directory, entry, O_PATH | O_CLOEXEC);
          },
          used);
      reachable = fd >= 0;
      if (reachable) walk.moveTo(FileDescriptor(fd));
    }
    resolved = joinPath(resolved, used);
  }
  return resolved;
}

}  // namespace tobulletin
