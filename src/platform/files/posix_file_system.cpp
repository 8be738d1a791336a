#include "platform/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/run_failure.h"
#include "platform/files/directory_lock.h"
#include "platform/files/directory_reader.h"
#include "platform/files/path_failure.h"
#include "platform/files/replacement_file.h"
#include "platform/files/root_trust.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/stop_signals.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

mode_t modeForNewFiles() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// The status of the open directory `directory`.
struct stat statusOf(int directory) {
  struct stat status;
  if (fstat(directory, &status) != 0)
    failWithSystemError("cannot open", "the current directory", errno);
  return status;
}

/// The status of the start directory `start`; none where it could not be opened, which the
/// run fails on.
struct stat statusOfStart(const FileDescriptor& start) {
  struct stat none {};
  return start.valid() ? statusOf(start.get()) : none;
}

/// The identity of the open directory `directory`.
DirectoryKey keyOf(int directory) {
  const struct stat status = statusOf(directory);
  return {status.st_dev, status.st_ino};
}

/// A replacement needs a last name to make its file under.
void failOnEmptyLastName(const std::string& path, const FileName& file) {
  if (!path.empty() && path.back() != '/') return;
  const FileName named = file.written.empty() ? file.at(path) : file;
  throw RunFailure("cannot create " + named.described() + ": its last name is empty");
}

FileKey fileKeyOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::optional<RootTrust> trust)
    : startDirectory_(open(".", linuxOnly::kDirectoryHandle)),
      start_(statusOfStart(startDirectory_)),
      startKey_{start_.st_dev, start_.st_ino},
      rootRule_(geteuid() == 0),
      trust_(std::move(trust)),
      staysRoot_(trust_ && trust_->owner() == 0),
      walker_(rootRule_, start_),
      newFileMode_(modeForNewFiles()) {
  if (!startDirectory_.valid()) failWithSystemError("cannot open", startDirectoryNamed(), errno);
}

std::unique_ptr<SequentialFile> PosixFileSystem::openSequential(const std::string& path,
                                                                const FileName& file) {
  // What it holds tells a run started as root where to write, so no other account may change
  // it or the way to it.
  return openForReading(path, file, false, trust_.has_value());
}

std::unique_ptr<SequentialFile> PosixFileSystem::openOwnFile(const std::string& path,
                                                             const FileName& file) {
  return openForReading(path, file, true, false);
}

std::unique_ptr<SequentialFile> PosixFileSystem::openForReading(const std::string& path,
                                                                const FileName& file,
                                                                bool linkIsRefused, bool trusted) {
  Walk walk = walker_.startWalk(path, file, {.operation = "cannot open"});
  // Never waits: a FIFO or a device keeps O_NONBLOCK, so a read that would block fails at once.
  FileDescriptor fd(
      walker_.openLastName(walk, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, linkIsRefused));
  if (!fd.valid()) walker_.fail(walk, errno, errno != ENOENT);
  FileName found = walker_.foundName(walk, walk.usedName());
  if (trusted) {
    struct stat status;
    if (fstat(fd.get(), &status) != 0) walker_.fail(walk, errno, true);
    trust_->refuseUntrustedFile(walk.directoryFd(), status, found);
  }
  return sequentialFile(std::move(fd), std::move(found));
}

std::unique_ptr<PositionedFile> PosixFileSystem::openPositioned(const std::string& path,
                                                                const FileName& file) {
  // Never waits: a FIFO or a device named like a player file must not hold the run up.
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  // A player file is a single name in the current directory, opened without a walk. What the
  // open alone cannot settle (a link under the root rule, a failure to name) takes the walk.
  if (isSingleName(path)) {
    std::string used;
    FileDescriptor fd(walker_.openInCurrent(path, flags, used, file));
    if (fd.valid()) return readAtOffsets(std::move(fd), file.at(walker_.pathInCurrent(used)));
    if (errno == ENOENT) return nullptr;
  }
  Walk walk = walker_.startWalk(path, file, {.operation = "cannot open"});
  FileDescriptor fd(walker_.openLastName(walk, flags, false));
  if (!fd.valid()) {
    if (errno == ENOENT) return nullptr;
    walker_.fail(walk, errno, true);
  }
  return readAtOffsets(std::move(fd), walker_.foundName(walk, walk.usedName()));
}

std::unique_ptr<PositionedFile> PosixFileSystem::readAtOffsets(FileDescriptor fd, FileName file) {
  // A run that stays root could read what only root may: a file another account hard-linked
  // in while it could write the directory would show in the public bulletin. One fstat a file,
  // and only for such a run; any other run reads no more than its account may.
  if (staysRoot_) {
    struct stat status;
    if (fstat(fd.get(), &status) != 0) failWithSystemError("cannot open", file.described(), errno);
    if (!S_ISDIR(status.st_mode) && (status.st_uid != 0 || status.st_nlink > 1))
      trust_->refuseLinkedIn(status, file);
  }
  return positionedFile(std::move(fd), std::move(file));
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceFile(const std::string& path,
                                                              const FileName& file) {
  return replace(path, file, {});
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceHostFile(const std::string& path,
                                                                  const FileName& file) {
  return replace(path, file, {.lookup = NameLookup::asWritten});
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceOwnFile(const std::string& path,
                                                                 const FileName& file) {
  return replace(path, file, {.ownFile = true});
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replace(const std::string& path,
                                                          const FileName& file, Replacing how) {
  failOnEmptyLastName(path, file);
  Walk walk = walker_.startWalk(path, file, {.operation = "cannot create", .lookup = how.lookup});
  const Target target = findTarget(walk, how.ownFile);
  const FileName found = walker_.foundName(walk, target.name);
  const std::string named = found.described();
  if (const std::string refused = refusedStandardStream(target, named); !refused.empty())
    throw RunFailure(refused);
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
          openat(walk.directoryFd(), target.name.c_str(),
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
      return inPlaceFile(std::move(fd), found);
    }
    // Only the permission bits: a set-id bit the old file's owner set must never come with a
    // file of the run's.
    mode = type & 0777;
  }
  FileDescriptor directory(openat(walk.directoryFd(), ".", linuxOnly::kDirectoryHandle));
  if (!directory.valid()) failWithSystemError("cannot create", named, errno);
  // The board's lock has cleared the start directory of leftovers already.
  const bool beyondTheLock = keyOf(directory.get()) != startKey_;
  return createReplacement(
      std::move(directory), target.name, mode,
      {.sync = !how.ownFile,
       .removeLeftovers = !how.ownFile && beyondTheLock,
       .owner = target.existing ? target.existing->st_uid : static_cast<uid_t>(-1),
       .group = target.existing ? target.existing->st_gid : static_cast<gid_t>(-1)},
      found);
}

PosixFileSystem::Target PosixFileSystem::findTarget(Walk& walk, bool ownFile) {
  Target target;
  walker_.walkTo(walk, [&](Walk& at) {
    target = {};
    struct stat status;
    const int found = walker_.onNextName(at, [&](int directory, const char* entry) {
      return fstatat(directory, entry, &status, AT_SYMLINK_NOFOLLOW);
    });
    target.name = at.usedName();
    if (found != 0) {
      if (errno != ENOENT) walker_.fail(at, errno, true);
      return Step::done;
    }
    if (!S_ISLNK(status.st_mode)) target.existing = status;
    if (target.existing || ownFile) return Step::done;
    // A link to a device or a FIFO (/dev/stdout) is written through, as the system follows it.
    if (walker_.systemMayFollow(at) &&
        fstatat(at.directoryFd(), at.usedName().c_str(), &status, 0) == 0 &&
        !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
      target.existing = status;
      target.viaLink = true;
      return Step::done;
    }
    // Replace the file the link points to, so that the link keeps working. A link that is gone
    // by the time it is read was swapped for something else under the run's feet.
    return Step::followLink;
  });
  if (target.existing && !S_ISREG(target.existing->st_mode) && !S_ISDIR(target.existing->st_mode))
    walker_.refuseInPlace(walk, *target.existing, walker_.foundName(walk, target.name));
  // Another account that may write the directory could swap what the run writes there.
  if (trust_)
    trust_->refuseSharedDirectory(walk.directoryFd(), walker_.foundName(walk, target.name));
  return target;
}

std::string PosixFileSystem::refusedStandardStream(const Target& target,
                                                   const std::string& named) const {
  if (!trust_ || rootRule_ || !target.existing) return {};
  const struct {
    int fd;
    const char* name;
  } streams[] = {{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}};
  for (const auto& stream : streams) {
    struct stat status;
    if (fstat(stream.fd, &status) != 0 || fileKeyOf(status) != fileKeyOf(*target.existing))
      continue;
    return "cannot create " + named + ": it is the run's own " + stream.name +
           ", which a run started as root passes on to root's terminal as console text alone: "
           "write it to a file, or run the job as the board's account (runuser -u " +
           userName(trust_->owner()) + " --)";
  }
  return {};
}

FileIdentity PosixFileSystem::identifyReplacement(const std::string& path, const FileName& file,
                                                  NameLookup lookup) {
  failOnEmptyLastName(path, file);
  Walk walk = walker_.startWalk(path, file, {.operation = "cannot create", .lookup = lookup});
  const Target target = findTarget(walk, false);
  FileIdentity identity;
  identity.foundPath = walker_.foundPath(walk, target.name);
  identity.name = target.name;
  identity.directoryPath = walk.walkedPath().empty() ? "." : walk.walkedPath();
  struct stat directory;
  if (fstatat(walk.directoryFd(), ".", &directory, 0) != 0)
    failWithSystemError("cannot create", walker_.foundName(walk, target.name).described(), errno);
  identity.directory = fileKeyOf(directory);
  identity.exists = target.existing.has_value();
  if (identity.exists) identity.file = fileKeyOf(*target.existing);
  if (identity.exists && S_ISDIR(target.existing->st_mode))
    identity.cannotReplace =
        pathFailure("cannot create", walker_.foundName(walk, target.name).described(), EISDIR);
  if (identity.cannotReplace.empty())
    identity.cannotReplace =
        refusedStandardStream(target, walker_.foundName(walk, target.name).described());
  // A device or a FIFO is written in place; any other file is made anew in its directory.
  identity.inPlace =
      identity.exists && !S_ISREG(target.existing->st_mode) && !S_ISDIR(target.existing->st_mode);
  const char* written = identity.inPlace ? target.name.c_str() : ".";
  if (faccessat(walk.directoryFd(), written, W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    // Worded as the run's own failure would word it, the directory absolute where it can be told.
    const std::string named = walker_.foundName(walk, target.name).described();
    std::string blamed = absolutePathOf(walk.directoryFd());
    if (blamed.empty()) blamed = identity.directoryPath;
    identity.cannotWrite = identity.inPlace
                               ? pathFailure("cannot write", named, error)
                               : pathFailure("cannot create", named, error,
                                             {PathBlame::Kind::writingInDirectory, blamed, {}});
  }
  return identity;
}

std::unique_ptr<LockedDirectory> PosixFileSystem::lockDirectoryOf(const std::string& path,
                                                                  const FileName& file,
                                                                  NameLookup lookup) {
  Walk walk = walker_.startWalk(path, file, {.operation = "cannot create", .lookup = lookup});
  findTarget(walk, false);  // the directory the replacement renames into, past any link
  return std::make_unique<DirectoryLock>(walk.directoryFd());
}

void PosixFileSystem::removeFile(const std::string& path, const FileName& file) {
  removeName(path, file, true);
}

bool PosixFileSystem::removeFileIfPresent(const std::string& path, const FileName& file) {
  return removeName(path, file, false);
}

bool PosixFileSystem::removeName(const std::string& path, const FileName& file, bool missingFails) {
  Walk walk = walker_.startWalk(path, file, {.operation = "cannot remove"});
  int removed = -1;
  walker_.walkTo(walk, [&](Walk& at) {
    removed = walker_.onNextName(
        at, [](int directory, const char* entry) { return unlinkat(directory, entry, 0); });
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
  const FileName directory("directory", where);
  const bool fromStart = walker_.shownCurrent().empty() && !path.starts_with('/');
  Walk walk = walker_.startWalk(
      path, directory,
      {.operation = "cannot enter",
       .after =
           fromStart ? "; a run starts in the game's directory, or in the one named with -C" : ""});
  walker_.walkTo(walk, [this](Walk& at) { return walker_.enter(at); });
  if (fchdir(walk.directoryFd()) != 0) walker_.fail(walk, errno, true);
  const struct stat entered = statusOf(walk.directoryFd());
  // Where the run stays root, nothing it reads may be another account's to change.
  if (staysRoot_)
    trust_->refuseUntrustedDirectory(walk.directoryFd(), entered,
                                     {"directory", absolutePathOf(walk.directoryFd())});
  walker_.changedDirectory(entered, walk.walkedPath());
}

void PosixFileSystem::readNamesAhead(const std::string& path) {
  // A hint only: what fails here fails again, and is named, where the run enters the directory.
  try {
    if (const std::optional<FoundDirectory> found = openDirectory(path))
      walker_.readNamesOf(found->fd.get());
  } catch (const RunFailure&) {
  }
}

std::vector<std::string> PosixFileSystem::directoryNames(const std::string& path) {
  std::vector<std::string> names;
  try {
    const std::optional<FoundDirectory> found = openDirectory(path);
    if (!found) return names;
    DirectoryReader reader(found->fd.get());
    while (const std::optional<std::string_view> name = reader.next()) names.emplace_back(*name);
  } catch (const RunFailure&) {
    names.clear();  // the cause that asked for them stands without them
  }
  return names;
}

void PosixFileSystem::returnToStart() {
  if (fchdir(startDirectory_.get()) != 0)
    failWithSystemError("cannot return to", startDirectoryNamed(), errno);
  walker_.changedDirectory(start_, "");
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

std::optional<FoundDirectory> PosixFileSystem::openDirectory(const std::string& path) {
  const FileName directory("directory", path);
  Walk walk = walker_.startWalk(
      path, directory,
      {.operation = "cannot list", .missingDirectory = WalkPolicy::Missing::endsWalk});
  if (!walker_.walkTo(walk, [this](Walk& at) { return walker_.enter(at); })) return std::nullopt;
  return FoundDirectory{walk.takeDirectory(), walk.walkedPath().empty() ? "." : walk.walkedPath()};
}

std::optional<struct stat> PosixFileSystem::entryStatus(int directory, const std::string& name,
                                                        const FileName& entry) const {
  struct stat status;
  if (walker_.statusIn(directory, name.c_str(), status) == 0) return status;
  // Only an entry that went between the reading and the stat is left out; any other failure
  // (a link loop, a size or time too large for this build) would drop a player unseen.
  if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  failWithSystemError("cannot look up", entry.described(), errno);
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
