#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/directory_lock.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/file_key.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/replacement_file.h"
#include "platform/posix/stop_signals.h"

namespace tobulletin {
namespace {

mode_t modeForNewFiles() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// A single name in the current directory, as a player file's is: nothing to walk.
bool isSingleName(std::string_view path) {
  return !path.empty() && path != "." && path.find('/') == std::string_view::npos;
}

/// The status of the open `directory`; none for -1, a start directory the run then fails on.
struct stat statusOf(int directory) {
  struct stat status {};
  if (directory >= 0 && fstat(directory, &status) != 0)
    failWithSystemError("cannot open", "the current directory", errno);
  return status;
}

/// Resolves `path` to a file to be replaced, which needs a last name to make its file under.
Resolved resolveTarget(PathWalker& walker, const std::string& path, const FileName& file,
                       NameLookup lookup, bool ownFile) {
  if (path.empty() || path.back() == '/') {
    const FileName named = file.written.empty() ? file.at(path) : file;
    throw RunFailure("cannot create " + named.described() + ": its last name is empty");
  }
  return walker.resolve(path, file,
                        {.operation = "cannot create",
                         .lookup = lookup,
                         .last = ownFile ? WalkPolicy::Last::ownFile : WalkPolicy::Last::written});
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::optional<RootTrust> trust)
    : startDirectory_(open(".", linuxOnly::kDirectoryHandle)),
      start_(statusOf(startDirectory_.get())),
      trust_(std::move(trust)),
      staysRoot_(trust_ && trust_->owner() == 0),
      walker_(geteuid() == 0, start_, trust_ ? &*trust_ : nullptr),
      newFileMode_(modeForNewFiles()) {
  if (!startDirectory_.valid()) failWithSystemError("cannot open", startDirectoryNamed(), errno);
  openFilesToSpare_ = filesToSpareBesideTheRunsOwn();
}

std::unique_ptr<SequentialFile> PosixFileSystem::openSequential(const std::string& path,
                                                                const FileName& file,
                                                                FileOrigin origin) {
  const bool own = origin == FileOrigin::run;
  const Resolved resolved = walker_.resolve(
      path, file,
      {.operation = "cannot open", .last = own ? WalkPolicy::Last::kept : WalkPolicy::Last::read});
  if (!resolved.status) walker_.fail(resolved, ENOENT);
  // Never waits: a FIFO or a device keeps O_NONBLOCK, so a read that would block fails at once.
  FileDescriptor fd(openat(
      resolved.directory, resolved.name.c_str(),
      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (resolved.throughLink ? 0 : O_NOFOLLOW)));
  if (!fd.valid()) walker_.fail(resolved, errno);
  // What the board's file holds tells a run started as root where to write, so no other
  // account may change it or the way to it.
  if (trust_ && !own) {
    struct stat status;
    if (fstat(fd.get(), &status) != 0) walker_.fail(resolved, errno);
    trust_->refuseUntrustedFile(resolved.directory, status, resolved.found);
  }
  return sequentialFile(std::move(fd), resolved.found);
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
    if (fd.valid())
      return readAtOffsets(std::move(fd), file.at(joinPath(walker_.shownCurrent(), used)));
    if (errno == ENOENT) return nullptr;
  }
  const Resolved resolved = walker_.resolve(path, file, {.operation = "cannot open"});
  if (!resolved.status) return nullptr;
  FileDescriptor fd(openat(resolved.directory, resolved.name.c_str(),
                           flags | (resolved.throughLink ? 0 : O_NOFOLLOW)));
  if (!fd.valid() && errno == ENOENT) return nullptr;
  if (!fd.valid()) walker_.fail(resolved, errno);
  return readAtOffsets(std::move(fd), resolved.found);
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

std::unique_ptr<ReplacementFile> PosixFileSystem::replace(const std::string& path,
                                                          const FileName& file, NameLookup lookup,
                                                          bool ownFile) {
  Resolved target = resolveTarget(walker_, path, file, lookup, ownFile);
  if (!target.refusal.empty()) throw RunFailure(target.refusal);
  const std::optional<struct stat>& existing = target.status;
  // A device or a FIFO cannot be replaced by renaming, and must never be.
  if (existing && !S_ISREG(existing->st_mode) && !(ownFile && S_ISLNK(existing->st_mode)))
    return inPlaceFile(target.directory, target.name, *existing, target.throughLink, target.found);
  const bool keepsOwner = existing && S_ISREG(existing->st_mode);
  // Only the permission bits: a set-id bit the old file's owner set must never come with a
  // file of the run's.
  const mode_t mode = keepsOwner ? existing->st_mode & 0777 : newFileMode_;
  FileDescriptor directory(openat(target.directory, ".", linuxOnly::kDirectoryHandle));
  if (!directory.valid()) failWithSystemError("cannot create", target.found.described(), errno);
  // The board's lock has cleared the start directory of leftovers already.
  const bool beyondTheLock = keyOf(statusOf(directory.get())) != keyOf(start_);
  return createReplacement(std::move(directory), target.name, mode,
                           {.sync = !ownFile,
                            .removeLeftovers = !ownFile && beyondTheLock,
                            .owner = keepsOwner ? existing->st_uid : static_cast<uid_t>(-1),
                            .group = keepsOwner ? existing->st_gid : static_cast<gid_t>(-1)},
                           target.found);
}

FileIdentity PosixFileSystem::identifyReplacement(const std::string& path, const FileName& file,
                                                  NameLookup lookup) {
  const Resolved target = resolveTarget(walker_, path, file, lookup, false);
  const std::optional<struct stat>& existing = target.status;
  struct stat directory;
  if (fstatat(target.directory, ".", &directory, 0) != 0)
    failWithSystemError("cannot create", target.found.described(), errno);
  // A device or a FIFO is written in place; any other file is made anew in its directory.
  const bool inPlace = existing && !S_ISREG(existing->st_mode) && !S_ISDIR(existing->st_mode);
  std::string cannotWrite;
  if (faccessat(target.directory, inPlace ? target.name.c_str() : ".", W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    // Worded as the run's own failure would word it, the directory absolute where it can be told.
    const std::string named = target.found.described();
    const std::string where = absolutePathOf(target.directory);
    const std::string& blamed = where.empty() ? target.directoryPath : where;
    cannotWrite = inPlace ? pathFailure("cannot write", named, error)
                          : pathFailure("cannot create", named, error,
                                        {PathBlame::Kind::writingInDirectory, blamed, {}});
  }
  return {.foundPath = target.found.onDisk(),
          .exists = existing.has_value(),
          .file = existing ? keyOf(*existing) : FileKey{},
          .directory = keyOf(directory),
          .name = target.name,
          .directoryPath = target.directoryPath,
          .inPlace = inPlace,
          .cannotReplace = target.refusal,
          .cannotWrite = std::move(cannotWrite)};
}

std::unique_ptr<LockedDirectory> PosixFileSystem::lockDirectoryOf(const std::string& path,
                                                                  const FileName& file,
                                                                  NameLookup lookup) {
  // The directory the replacement renames into, past any link.
  const WalkPolicy written{
      .operation = "cannot create", .lookup = lookup, .last = WalkPolicy::Last::written};
  return std::make_unique<DirectoryLock>(walker_.resolve(path, file, written).directory);
}

bool PosixFileSystem::removeFile(const std::string& path, const FileName& file,
                                 MissingFile missing) {
  const Resolved resolved =
      walker_.resolve(path, file, {.operation = "cannot remove", .last = WalkPolicy::Last::kept});
  if (resolved.status && unlinkat(resolved.directory, resolved.name.c_str(), 0) == 0) return true;
  const int error = resolved.status ? errno : ENOENT;
  if (error == ENOENT && missing == MissingFile::isFine) return false;
  walker_.fail(resolved, error);
}

void PosixFileSystem::changeDirectory(const std::string& path) {
  if (path.empty()) {
    if (fchdir(startDirectory_.get()) != 0)
      failWithSystemError("cannot return to", startDirectoryNamed(), errno);
    return walker_.changedDirectory(start_, "");
  }
  // A failure says where it looked, since a relative path depends on where the run started.
  const bool relative = !path.starts_with('/');
  const std::string current = absolutePathOf(AT_FDCWD);
  const std::string where =
      relative ? joinPath(walker_.shownCurrent(), path) + " in " + (current.empty() ? "." : current)
               : path;
  const Resolved entered = walker_.resolve(
      path, FileName("directory", where),
      {.operation = "cannot enter",
       .last = WalkPolicy::Last::entered,
       .after = relative && walker_.shownCurrent().empty()
                    ? "; a run starts in the game's directory, or in the one named with -C"
                    : ""});
  if (fchdir(entered.directory) != 0) walker_.fail(entered, errno);
  // Where the run stays root, nothing it reads may be another account's to change.
  if (staysRoot_)
    trust_->refuseUntrustedDirectory(entered.directory, *entered.status,
                                     {"directory", absolutePathOf(entered.directory)});
  walker_.changedDirectory(*entered.status,
                           entered.directoryPath == "." ? "" : entered.directoryPath);
}

void PosixFileSystem::readNamesAhead(const std::string& path) {
  // A hint only: what fails here fails again, and is named, where the run enters the directory.
  try {
    if (const auto found = openDirectory(path)) walker_.readNamesOf(found->fd.get());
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

std::optional<FoundDirectory> PosixFileSystem::openDirectory(const std::string& path) {
  Resolved found = walker_.resolve(
      path, FileName("directory", path),
      {.operation = "cannot list", .last = WalkPolicy::Last::entered, .missingEndsWalk = true});
  if (!found.reached) return std::nullopt;
  return FoundDirectory{std::move(found.owned), found.directoryPath};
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

std::unique_ptr<RemovalOnStop> PosixFileSystem::removeOnStop(const std::string& path) {
  // Relative to the directory that is current when the stop comes, which is the one the file
  // was made in for as long as the guard lives.
  return std::make_unique<FileRemovedOnStop>(AT_FDCWD, path);
}

}  // namespace tobulletin
