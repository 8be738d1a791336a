#include "platform/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/files/path_failure.h"
#include "platform/files/root_trust.h"
#include "platform/run_failure.h"
#include "platform/stops/stop_signals.h"

namespace tobulletin {
namespace {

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

PosixFileSystem::PosixFileSystem(std::optional<RootTrust> trust)
    : startDirectory_(open(".", kDirectoryFlags)),
      startKey_(startDirectory_.valid() ? keyOf(startDirectory_.get()) : DirectoryKey{}),
      rootRule_(geteuid() == 0),
      trust_(std::move(trust)),
      walker_(rootRule_, startKey_),
      newFileMode_(modeForNewFiles()) {
  if (!startDirectory_.valid()) failWithSystemError("cannot open", startDirectoryNamed(), errno);
}

std::unique_ptr<SequentialFile> PosixFileSystem::openSequential(const std::string& path,
                                                                const FileLabel& label) {
  // What it holds tells a run started as root where to write, so no other account may change
  // it or the way to it.
  return openForReading(path, label, false, trust_.has_value());
}

std::unique_ptr<SequentialFile> PosixFileSystem::openOwnFile(const std::string& path,
                                                             const FileLabel& label) {
  return openForReading(path, label, true, false);
}

std::unique_ptr<SequentialFile> PosixFileSystem::openForReading(const std::string& path,
                                                                const FileLabel& label,
                                                                bool linkIsRefused, bool trusted) {
  Walk walk = walker_.startWalk(path, label, "cannot open");
  // Never waits: a FIFO or a device keeps O_NONBLOCK, so a read that would block fails at once.
  FileDescriptor fd(
      walker_.openLastName(walk, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, linkIsRefused));
  if (!fd.valid()) walker_.fail(walk, errno, errno != ENOENT);
  std::string shown = walker_.shownPathOf(walk, walk.found);
  if (trusted) {
    struct stat status;
    if (fstat(fd.get(), &status) != 0) walker_.fail(walk, errno, true);
    trust_->refuseUntrustedFile(walk.directory, status, label.kind, shown);
  }
  return sequentialFile(std::move(fd), label.kind, std::move(shown));
}

std::unique_ptr<PositionedFile> PosixFileSystem::openPositioned(const std::string& path,
                                                                const FileLabel& label) {
  // Never waits: a FIFO or a device named like a player file must not hold the run up.
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  // A player file is a single name in the current directory, opened without a walk. What the
  // open alone cannot settle (a link under the root rule, a failure to name) takes the walk.
  if (isSingleName(path)) {
    std::string used;
    FileDescriptor fd(walker_.openInCurrent(path, flags, used, label.kind));
    if (fd.valid()) return positionedFile(std::move(fd), label.kind, walker_.shownInCurrent(used));
    if (errno == ENOENT) return nullptr;
  }
  Walk walk = walker_.startWalk(path, label, "cannot open");
  FileDescriptor fd(walker_.openLastName(walk, flags, false));
  if (!fd.valid()) {
    if (errno == ENOENT) return nullptr;
    walker_.fail(walk, errno, true);
  }
  return positionedFile(std::move(fd), label.kind, walker_.shownPathOf(walk, walk.found));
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
  Walk walk = walker_.startWalk(path, label, "cannot create", how.exactNames);
  const Target target = findTarget(walk, how.ownFile);
  const std::string named = walker_.labelOf(walk, target.name);
  mode_t mode = newFileMode_;
  if (target.existing) {
    const mode_t type = target.existing->st_mode;
    if (S_ISDIR(type)) failWithSystemError("cannot create", named, EISDIR);
    if (!S_ISREG(type)) {
      // A device or a FIFO such as /dev/null cannot be replaced by renaming, and must never be.
      // The open never waits: a FIFO that nobody reads fails with ENXIO. Writes then block as
      // they should, for a reader that is slow. It never truncates, and what it opened must be
      // the very file found: whoever may write the directory could have swapped the name for
      // a link to a file of root's in between, which is then left untouched.
      FileDescriptor fd(
          openat(walk.directory, target.name.c_str(),
                 O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (target.viaLink ? 0 : O_NOFOLLOW)));
      if (!fd.valid()) failWithSystemError("cannot create", named, errno);
      struct stat opened;
      if (fstat(fd.get(), &opened) != 0) failWithSystemError("cannot create", named, errno);
      if (fileKeyOf(opened) != fileKeyOf(*target.existing) ||
          (opened.st_mode & S_IFMT) != (type & S_IFMT))
        throw RunFailure("cannot create " + named +
                         ": it was replaced by another file while the run opened it");
      const int flags = fcntl(fd.get(), F_GETFL);
      if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        failWithSystemError("cannot create", named, errno);
      return inPlaceFile(std::move(fd), named);
    }
    // Only the permission bits: a set-id bit the old file's owner set must never come with a
    // file of the run's.
    mode = type & 0777;
  }
  FileDescriptor directory(openat(walk.directory, ".", kDirectoryFlags));
  if (!directory.valid()) failWithSystemError("cannot create", named, errno);
  // The board's lock has cleared the start directory of leftovers already.
  const bool beyondTheLock = keyOf(directory.get()) != startKey_;
  return replacementIn(
      std::move(directory), target.name, mode,
      {.sync = !how.ownFile,
       .removeLeftovers = !how.ownFile && beyondTheLock,
       .owner = target.existing ? target.existing->st_uid : static_cast<uid_t>(-1),
       .group = target.existing ? target.existing->st_gid : static_cast<gid_t>(-1)},
      named);
}

PosixFileSystem::Target PosixFileSystem::findTarget(Walk& walk, bool ownFile) {
  Target target;
  walker_.walkTo(walk, [&](Walk& at) {
    target = {};
    struct stat status;
    const int found = walker_.onName(
        at, at.pending.front().text,
        [&](int directory, const char* entry) {
          return fstatat(directory, entry, &status, AT_SYMLINK_NOFOLLOW);
        },
        at.found);
    target.name = at.found;
    if (found != 0) {
      if (errno != ENOENT) walker_.fail(at, errno, true);
      return Step::done;
    }
    if (!S_ISLNK(status.st_mode)) target.existing = status;
    if (target.existing || ownFile) return Step::done;
    // A link to a device or a FIFO (/dev/stdout) is written through, as the system follows it.
    if (walker_.systemMayFollow(at) && fstatat(at.directory, at.found.c_str(), &status, 0) == 0 &&
        !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
      target.existing = status;
      target.viaLink = true;
      return Step::done;
    }
    // Replace the file the link points to, so that the link keeps working. A link that is gone
    // by the time it is read was swapped for something else under the run's feet.
    at.linkGone = ENOENT;
    return Step::followLink;
  });
  return target;
}

FileIdentity PosixFileSystem::identifyReplacement(const std::string& path, const FileLabel& label,
                                                  bool exactNames) {
  failOnEmptyLastName(path, label);
  Walk walk = walker_.startWalk(path, label, "cannot create", exactNames);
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
  if (faccessat(walk.directory, written, W_OK, AT_EACCESS) != 0) {
    identity.writeError = errno;
    // Named as the run's own failure would name it.
    if (std::string absolute = absolutePathOf(walk.directory); !absolute.empty())
      identity.directoryShown = std::move(absolute);
  }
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
  Walk walk = walker_.startWalk(path, label, "cannot remove");
  int removed = -1;
  walker_.walkTo(walk, [&](Walk& at) {
    removed = walker_.onName(
        at, at.pending.front().text,
        [](int directory, const char* entry) { return unlinkat(directory, entry, 0); }, at.found);
    return Step::done;
  });
  if (removed == 0) return true;
  if (errno == ENOENT && !missingFails) return false;
  walker_.fail(walk, errno, errno != ENOENT);
}

void PosixFileSystem::changeDirectory(const std::string& path) {
  // A failure says where it looked, since a relative path depends on where the run started.
  const std::string current = absolutePathOf(AT_FDCWD);
  const std::string where = path.starts_with('/') ? path
                                                  : joinPath(walker_.shownCurrent(), path) +
                                                        " in " + (current.empty() ? "." : current);
  const FileLabel label("directory", where);
  Walk walk = walker_.startWalk(path, label, "cannot enter");
  if (walker_.shownCurrent().empty() && !path.starts_with('/'))
    walk.after = "; a run starts in the game's directory, or in the one named with -C";
  walker_.walkTo(walk, [this](Walk& at) { return walker_.enter(at); });
  if (fchdir(walk.directory) != 0) walker_.fail(walk, errno, true);
  walker_.changedDirectory(keyOf(walk.directory), walk.shown);
}

void PosixFileSystem::returnToStart() {
  if (fchdir(startDirectory_.get()) != 0)
    failWithSystemError("cannot return to", startDirectoryNamed(), errno);
  walker_.changedDirectory(startKey_, "");
}

std::size_t PosixFileSystem::openFilesToSpare() {
  // The most a run holds at once of its own: the standard streams, the start directory, the
  // lock, the directories of a walk and of a replacement, the file it reads or writes.
  constexpr rlim_t kRunsOwn = 32;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return limit.rlim_cur > kRunsOwn ? static_cast<std::size_t>(limit.rlim_cur - kRunsOwn) : 0;
}

std::optional<FoundDirectory> PosixFileSystem::openDirectory(const std::string& path,
                                                             const FileLabel& label) {
  Walk walk = walker_.startWalk(path, label, "cannot list");
  walk.absentEnds = true;
  walker_.walkTo(walk, [this](Walk& at) { return walker_.enter(at); });
  if (walk.absent) return std::nullopt;
  return FoundDirectory{std::move(walk.owned), walk.shown.empty() ? "." : walk.shown};
}

int PosixFileSystem::statusIn(int directory, const std::string& name, struct stat& status) const {
  return walker_.statusIn(directory, name.c_str(), status);
}

namespace {

class PosixRemovalOnStop : public RemovalOnStop {
 public:
  explicit PosixRemovalOnStop(const std::string& path) : guard_(AT_FDCWD, path) {}

 private:
  FileRemovedOnStop guard_;
};

}  // namespace

std::unique_ptr<RemovalOnStop> PosixFileSystem::removeOnStop(const std::string& path) {
  // Relative to the directory that is current when the stop comes, which is the one the file
  // was made in for as long as the guard lives.
  return std::make_unique<PosixRemovalOnStop>(path);
}

}  // namespace tobulletin
