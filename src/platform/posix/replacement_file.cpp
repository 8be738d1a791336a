#include "platform/posix/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_key.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/stop_signals.h"
#include "platform/posix/write_all.h"

namespace tobulletin {
namespace {

/// Whether `name` in `directory` is still the file open as `fd`.
bool nameLeadsTo(int directory, const char* name, int fd) {
  struct stat named;
  struct stat open;
  return fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         keyOf(named) == keyOf(open);
}

/// Removes `name` from `directory` when it is a regular file that nobody holds. The hold is
/// tried without waiting, and the name checked again under it: a creator that lost the race to
/// hold its new file sees the name gone, and makes another.
void removeIfAbandoned(int directory, const char* name) {
  const FileDescriptor fd(
      openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status;
  if (!fd.valid() || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  if (nameLeadsTo(directory, name, fd.get())) unlinkat(directory, name, 0);
}

/// Hands the new file `fd` to the old file's owner and group where the run may: root gives
/// both, any other user only a group it belongs to. Where that is refused (not a member, a file
/// system that keeps no owners), the file stays the run's, as a new file would be.
void takeOwnerOfReplaced(int fd, const ReplacementOptions& options) {
  const uid_t owner = geteuid() == 0 ? options.owner : static_cast<uid_t>(-1);
  if (owner == static_cast<uid_t>(-1) && options.group == static_cast<gid_t>(-1)) return;
  [[maybe_unused]] const int refused = fchown(fd, owner, options.group);
}

/// A file that replaces `name` in `directory`. It is written unnamed, so a run that
/// dies before commit leaves nothing; on commit it gets a short temporary name and is renamed
/// over the target. Where the file system has no unnamed files, it is a named temporary file
/// from the start. While a temporary name exists, a signal that ends the run removes it, and
/// the file is held (holdInUse) so that no run's clean-up takes it for a killed run's.
class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(FileDescriptor directory, std::string name, mode_t mode,
                       ReplacementOptions options, FileName file)
      : directory_(std::move(directory)),
        target_(std::move(name)),
        file_(std::move(file)),
        options_(options) {
    if (options_.removeLeftovers) removeAbandonedTemporaries(directory_.get());
    fd_ = FileDescriptor(linuxOnly::openUnnamedFile(directory_.get(), mode));
    if (fd_.valid()) {
      holdInUse(fd_.get());  // before it has a name, so no clean-up ever sees it unheld
    } else {
      if (!linuxOnly::lacksUnnamedFiles(errno)) failInDirectory("cannot create");
      createNamed(mode);
    }
    // The owner before the mode, since a change of owner may take bits away from the mode.
    takeOwnerOfReplaced(fd_.get(), options_);
    if (fchmod(fd_.get(), mode) != 0) fail("cannot create");
  }

  ~PosixReplacementFile() override { cleanUp(); }

  void write(std::string_view bytes) override {
    try {
      writeAll(fd_.get(), bytes, file_);
    } catch (const RunFailure&) {
      cleanUp();
      throw;
    }
  }

  void commit() override {
    if (options_.sync && fsync(fd_.get()) != 0) fail("cannot write");
    if (temporary_.empty()) giveName();
    // The hold lasts while any descriptor of the file is open: this one keeps it past the close,
    // whose result tells whether the writes reached the disk, until the rename is done.
    const FileDescriptor held(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    if (fd_.close() != 0) fail("cannot write");
    if (renameat(directory_.get(), temporary_.c_str(), directory_.get(), target_.c_str()) != 0)
      failInDirectory("cannot replace");
    forgetTemporary();
  }

  void discard() override {
    const std::string temporary = temporary_;  // none when unnamed, or removed already
    if (const int error = cleanUp(); error != 0)
      failWithSystemError("cannot remove", temporary, error);
  }

 private:
  void createNamed(mode_t mode) {
    const StopSignalsHeld held;  // a stop finds the temporary file registered once it exists
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const std::string name = newTemporaryName();
      fd_ = FileDescriptor(openat(directory_.get(), name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      // A named file can only be held once it exists; a clean-up in that instant removes it,
      // which the hold finds out, and another name is tried.
      if (fd_.valid() && holdNamedInUse(directory_.get(), name, fd_.get()))
        return holdTemporary(name);
      if (!fd_.valid() && errno != EEXIST) failInDirectory("cannot create");
    }
    failWithSystemError("cannot create", file_.described(), EEXIST);
  }

  /// Links the unnamed file into the directory under a fresh temporary name.
  void giveName() {
    const StopSignalsHeld held;  // a stop finds the temporary name registered once it exists
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const std::string name = newTemporaryName();
      if (linuxOnly::nameUnnamedFile(fd_.get(), directory_.get(), name.c_str()) == 0)
        return holdTemporary(name);
      if (errno != EEXIST) failInDirectory("cannot replace");
    }
    errno = EEXIST;
    fail("cannot replace");
  }

  /// Has a signal remove `name` from now on; a kill in the instant before leaves it to the
  /// next run.
  void holdTemporary(const std::string& name) {
    temporary_ = name;
    removedOnStop_.emplace(directory_.get(), name);
  }

  void forgetTemporary() {
    removedOnStop_.reset();
    temporary_.clear();
  }

  /// Cleans up, then reports the failure of `operation`.
  [[noreturn]] void fail(std::string_view operation) {
    const int error = errno;
    cleanUp();
    failWithSystemError(operation, file_.described(), error);
  }

  /// As fail, for a call that makes, links or renames a name in the directory: the directory's
  /// permissions or its file system may be what stops it.
  [[noreturn]] void failInDirectory(std::string_view operation) {
    const int error = errno;
    cleanUp();
    failOnPath(operation, file_.described(), error,
               {PathBlame::Kind::writingInDirectory, absolutePathOf(directory_.get()), {}});
  }

  /// The one clean-up, on every way out but a commit: closes the file and removes its
  /// temporary name, if it has one. The errno of a removal that failed, else 0, which only a
  /// discard reports: the other ways out are failing already, or being torn down.
  int cleanUp() {
    fd_.reset();
    if (temporary_.empty()) return 0;
    const int error = unlinkat(directory_.get(), temporary_.c_str(), 0) == 0 ? 0 : errno;
    forgetTemporary();
    return error;
  }

  static constexpr int kAttempts = 100;

  FileDescriptor directory_;
  std::string target_;
  FileName file_;
  ReplacementOptions options_;
  std::string temporary_;                           // the temporary name while one exists
  std::optional<FileRemovedOnStop> removedOnStop_;  // while temporary_ is set
  FileDescriptor fd_;
};

}  // namespace

std::unique_ptr<ReplacementFile> createReplacement(FileDescriptor directory, std::string name,
                                                   mode_t mode, ReplacementOptions options,
                                                   FileName file) {
  return std::make_unique<PosixReplacementFile>(std::move(directory), std::move(name), mode,
                                                options, std::move(file));
}

std::string newTemporaryName() {
  std::array<unsigned char, kTemporaryRandomLength> random{};
  if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    // Without the kernel's randomness a weaker source still gives names that rarely collide,
    // and a collision only costs another try.
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(::random());
  }
  return temporaryNameFrom(random);
}

void holdInUse(int fd) {
  takeFileLock(fd, LOCK_EX);
}

bool holdNamedInUse(int directory, const std::string& name, int fd) {
  // Between the create and the hold a clean-up may take the new file for abandoned. The hold
  // waits for such a clean-up to let go, and the name tells afterwards whether it struck.
  return takeFileLock(fd, LOCK_EX) && nameLeadsTo(directory, name.c_str(), fd);
}

void removeAbandonedTemporaries(int directory) {
  DirectoryReader reader(directory);
  while (const std::optional<std::string_view> entry = reader.next()) {
    if (!isTemporaryName(*entry)) continue;
    const std::string name(*entry);
    removeIfAbandoned(directory, name.c_str());
  }
}

}  // namespace tobulletin
