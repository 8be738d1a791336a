#include "platform/files/posix_file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/run_failure.h"

namespace tobulletin {
namespace {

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

/// The identity of the open directory `directory`.
DirectoryKey keyOf(int directory) {
  struct stat status;
  if (fstat(directory, &status) != 0)
    failWithSystemError("cannot open", "the current directory", errno);
  return {status.st_dev, status.st_ino};
}

/// The open file `fd`, shown as `shownPath`, for reading at offsets, which only a regular file
/// has; its label is built only for a failure.
std::unique_ptr<PositionedFile> regularFile(FileDescriptor fd, std::string_view kind,
                                            std::string shownPath) {
  struct stat status;
  const int error = fstat(fd.get(), &status) != 0 ? errno : 0;
  if (error != 0 || !S_ISREG(status.st_mode)) {
    const std::string named = std::string(kind) + " " + shownPath;
    if (error != 0) failWithSystemError("cannot read", named, error);
    if (S_ISDIR(status.st_mode)) failWithSystemError("cannot read", named, EISDIR);
    throw RunFailure("cannot read " + named + ": not a regular file");
  }
  return positionedFile(std::move(fd), kind, std::move(shownPath));
}

/// A replacement needs a last name to make its file under.
void failOnEmptyLastName(const std::string& path, const FileLabel& label) {
  if (!path.empty() && path.back() != '/') return;
  const std::string_view named = label.written.empty() ? std::string_view(path) : label.written;
  throw RunFailure("cannot create " + std::string(label.kind) + " " + std::string(named) +
                   ": its last name is empty");
}

FileKey fileKeyOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

}  // namespace

PosixFileSystem::PosixFileSystem()
    : startDirectory_(open(".", kDirectoryFlags)),
      startKey_(startDirectory_.valid() ? keyOf(startDirectory_.get()) : DirectoryKey{}),
      walker_(geteuid() == 0, startKey_),
      newFileMode_(modeForNewFiles()) {
  if (!startDirectory_.valid()) failWithSystemError("cannot open", "the start directory", errno);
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
  Walk walk = walker_.walkToLastName(path, label, "cannot open");
  std::string used;
  FileDescriptor fd(walker_.openLastName(walk, O_RDONLY | O_CLOEXEC, linkIsRefused, used));
  if (!fd.valid())
    walk.fail(errno == ENOENT ? walker_.labelOfMissing(walk) : walker_.labelOf(walk, used), errno);
  return sequentialFile(std::move(fd), label.kind, walker_.shownPathOf(walk, used));
}

std::unique_ptr<PositionedFile> PosixFileSystem::openPositioned(const std::string& path,
                                                                const FileLabel& label) {
  // Never waits: a FIFO or a device named like a player file must not hold the run up.
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  std::string used;
  // A player file is a single name in the current directory, opened without a walk. What the
  // open alone cannot settle (a link under the root rule, a failure to name) takes the walk.
  if (isSingleName(path)) {
    FileDescriptor fd(walker_.openInCurrent(path, flags, used));
    if (fd.valid()) return regularFile(std::move(fd), label.kind, walker_.shownInCurrent(used));
    if (errno == ENOENT) return nullptr;
  }
  Walk walk = walker_.walkToLastName(path, label, "cannot open");
  FileDescriptor fd(walker_.openLastName(walk, flags, false, used));
  if (!fd.valid()) {
    if (errno == ENOENT) return nullptr;
    walk.fail(walker_.labelOf(walk, used), errno);
  }
  return regularFile(std::move(fd), label.kind, walker_.shownPathOf(walk, used));
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceFile(const std::string& path,
                                                              const FileLabel& label) {
  return replace(path, label, {});
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceHostFile(const std::string& path,
                                                                  const FileLabel& label) {
  return replace(path, label, {.exactNames = true});
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceOwnFile(const std::string& path,
                                                                 const FileLabel& label) {
  return replace(path, label, {.ownFile = true});
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replace(const std::string& path,
                                                          const FileLabel& label, Replacing how) {
  failOnEmptyLastName(path, label);
  Walk walk = walker_.walkToLastName(path, label, "cannot create", how.exactNames);
  const Target target = findTarget(walk, how.ownFile);
  const std::string named = walker_.labelOf(walk, target.name);
  mode_t mode = newFileMode_;
  if (target.existing) {
    const mode_t type = target.existing->st_mode;
    if (S_ISDIR(type)) failWithSystemError("cannot create", named, EISDIR);
    if (!S_ISREG(type)) {
      // A device or a FIFO such as /dev/null cannot be replaced by renaming, and must never be.
      FileDescriptor fd(openat(walk.directory, target.name.c_str(),
                               O_WRONLY | O_TRUNC | O_CLOEXEC | (target.viaLink ? 0 : O_NOFOLLOW)));
      if (!fd.valid()) failWithSystemError("cannot create", named, errno);
      return inPlaceFile(std::move(fd), named);
    }
    mode = type & 07777;
  }
  FileDescriptor directory(openat(walk.directory, ".", kDirectoryFlags));
  if (!directory.valid()) failWithSystemError("cannot create", named, errno);
  // The board's lock has cleared the start directory of leftovers already.
  const bool beyondTheLock = keyOf(directory.get()) != startKey_;
  return replacementIn(std::move(directory), target.name, mode,
                       {.sync = !how.ownFile, .removeLeftovers = !how.ownFile && beyondTheLock},
                       named);
}

PosixFileSystem::Target PosixFileSystem::findTarget(Walk& walk, bool ownFile) {
  for (;;) {
    const WalkName name = walk.pending.front();
    Target target;
    struct stat status;
    const int found = walker_.onName(
        walk, name.text,
        [&](int directory, const char* entry) {
          return fstatat(directory, entry, &status, AT_SYMLINK_NOFOLLOW);
        },
        target.name);
    if (found != 0) {
      if (errno != ENOENT) walk.fail(walker_.labelOf(walk, target.name), errno);
      return target;
    }
    if (!S_ISLNK(status.st_mode)) target.existing = status;
    if (target.existing || ownFile) return target;
    // A link to a device or a FIFO (/dev/stdout) is written through, as the system follows it.
    if (walker_.systemMayFollow(walk) &&
        fstatat(walk.directory, target.name.c_str(), &status, 0) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
      target.existing = status;
      target.viaLink = true;
      return target;
    }
    // Replace the file the link points to, so that the link keeps working.
    walk.pending.pop_front();
    // A link that is gone by now was swapped for something else under the run's feet.
    if (!walker_.followLink(walk, target.name, name.shown))
      walk.fail(walker_.labelOfMissing(walk), ENOENT);
    walker_.enterAllButLast(walk);
  }
}

FileIdentity PosixFileSystem::identifyReplacement(const std::string& path, const FileLabel& label,
                                                  bool exactNames) {
  failOnEmptyLastName(path, label);
  Walk walk = walker_.walkToLastName(path, label, "cannot create", exactNames);
  const Target target = findTarget(walk, false);
  FileIdentity identity;
  identity.shownPath = walker_.shownPathOf(walk, target.name);
  identity.name = target.name;
  identity.directoryShown = walk.shown.empty() ? "." : walk.shown;
  struct stat directory;
  if (fstatat(walk.directory, ".", &directory, 0) != 0)
    failWithSystemError("cannot create", walker_.labelOf(walk, target.name), errno);
  identity.directory = fileKeyOf(directory);
  identity.exists = target.existing.has_value();
  if (identity.exists) identity.file = fileKeyOf(*target.existing);
  identity.isDirectory = identity.exists && S_ISDIR(target.existing->st_mode);
  // A device or a FIFO is written in place; any other file is made anew in its directory.
  identity.inPlace =
      identity.exists && !S_ISREG(target.existing->st_mode) && !S_ISDIR(target.existing->st_mode);
  const char* written = identity.inPlace ? target.name.c_str() : ".";
  if (faccessat(walk.directory, written, W_OK, AT_EACCESS) != 0) identity.writeError = errno;
  return identity;
}

void PosixFileSystem::removeFile(const std::string& path, const FileLabel& label) {
  removeName(path, label, true);
}

bool PosixFileSystem::removeFileIfPresent(const std::string& path, const FileLabel& label) {
  return removeName(path, label, false);
}

bool PosixFileSystem::removeName(const std::string& path, const FileLabel& label,
                                 bool missingFails) {
  Walk walk = walker_.walkToLastName(path, label, "cannot remove");
  std::string used;
  const int removed = walker_.onName(
      walk, walk.pending.front().text,
      [](int directory, const char* entry) { return unlinkat(directory, entry, 0); }, used);
  if (removed == 0) return true;
  if (errno == ENOENT && !missingFails) return false;
  walk.fail(errno == ENOENT ? walker_.labelOfMissing(walk) : walker_.labelOf(walk, used), errno);
}

void PosixFileSystem::changeDirectory(const std::string& path) {
  // A failure says where it looked, since a relative path depends on where the run started.
  const std::string where = path.starts_with('/') ? path
                                                  : joinPath(walker_.shownCurrent(), path) +
                                                        " in " + currentWorkingDirectory();
  const FileLabel label("directory", where);
  Walk walk = walker_.walkToLastName(path, label, "cannot enter");
  if (walker_.shownCurrent().empty() && !path.starts_with('/'))
    walk.after = "; a run starts in the game's directory, or in the one named with -C";
  while (!walk.pending.empty()) {
    const WalkName name = std::move(walk.pending.front());
    walk.pending.pop_front();
    walker_.enter(walk, name.text, name.shown);
  }
  if (fchdir(walk.directory) != 0) walk.fail(walker_.labelOf(walk, ""), errno);
  walker_.changedDirectory(keyOf(walk.directory), walk.shown);
}

void PosixFileSystem::returnToStart() {
  if (fchdir(startDirectory_.get()) != 0)
    failWithSystemError("cannot return to", "the start directory", errno);
  walker_.changedDirectory(startKey_, "");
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
      const int fd = walker_.onName(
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
