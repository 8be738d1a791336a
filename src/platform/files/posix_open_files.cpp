#include "platform/files/posix_open_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/path_failure.h"
#include "platform/files/temporary_name.h"
#include "platform/files/write_all.h"
#include "platform/run_failure.h"
#include "platform/stops/stop_signals.h"

namespace tobulletin {
namespace {

class PosixSequentialFile : public SequentialFile {
 public:
  PosixSequentialFile(FileDescriptor fd, std::string_view kind, std::string path)
      : fd_(std::move(fd)), path_(std::move(path)), label_(std::string(kind) + " " + path_) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) failWithSystemError("cannot read", label_, errno);
    }
  }
  const std::string& path() const override { return path_; }

 private:
  FileDescriptor fd_;
  std::string path_;
  std::string label_;
};

class PosixPositionedFile : public PositionedFile {
 public:
  PosixPositionedFile(FileDescriptor fd, std::string_view kind, std::string path)
      : fd_(std::move(fd)), kind_(kind), path_(std::move(path)) {}

  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got =
          pread(fd_.get(), buffer + done, size - done, static_cast<off_t>(offset + done));
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        failUnreadable(errno);
      }
      done += static_cast<std::size_t>(got);
    }
    return done;
  }
  std::optional<std::size_t> readAtIfInMemory(std::uint64_t offset, char* buffer,
                                              std::size_t size) override {
    iovec into{buffer, size};
    for (;;) {
      const ssize_t got = preadv2(fd_.get(), &into, 1, static_cast<off_t>(offset), RWF_NOWAIT);
      if (got >= 0) {
        // Only part was in memory, or the file ends there: the rest, or its end, waits.
        const auto done = static_cast<std::size_t>(got);
        if (done == 0 || done == size) return done;
        return done + readAt(offset + done, buffer + done, size - done);
      }
      if (errno == EINTR) continue;
      // A file system that cannot read without waiting says so (EOPNOTSUPP) rather than read.
      if (errno == EAGAIN || errno == EOPNOTSUPP || errno == EINVAL) return std::nullopt;
      failUnreadable(errno);
    }
  }
  void fetchAhead(std::uint64_t offset, std::size_t size) override {
    // What cannot be fetched ahead (a FIFO, a terminal) fails at its read, as it always has.
    [[maybe_unused]] const int ignored = posix_fadvise(
        fd_.get(), static_cast<off_t>(offset), static_cast<off_t>(size), POSIX_FADV_WILLNEED);
  }
  const std::string& path() const override { return path_; }

 private:
  /// A read at an offset fails for what is not a regular file (ESPIPE for a FIFO or a terminal,
  /// EISDIR for a directory), so the kind of file is asked only then, not once per player.
  [[noreturn]] void failUnreadable(int error) const {
    const std::string named = kind_ + " " + path_;
    struct stat status;
    if (fstat(fd_.get(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
      throw RunFailure("cannot read " + named + ": not a regular file");
    failWithSystemError("cannot read", named, error);
  }

  FileDescriptor fd_;
  // Kept apart and joined only for a failure: one file of many thousands, each opened once.
  std::string kind_;
  std::string path_;
};

bool lacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

/// Hands the new file `fd` to the old file's owner and group where the run may: root gives
/// both, any other user only a group it belongs to. Where that is refused (not a member, a file
/// system that keeps no owners), the file stays the run's, as a new file would be.
void takeOwnerOfReplaced(int fd, const ReplacementOptions& options) {
  const uid_t owner = geteuid() == 0 ? options.owner : static_cast<uid_t>(-1);
  if (owner == static_cast<uid_t>(-1) && options.group == static_cast<gid_t>(-1)) return;
  [[maybe_unused]] const int refused = fchown(fd, owner, options.group);
}

/// A file that replaces `name` in `directory`. It is written unnamed (O_TMPFILE), so a run that
/// dies before commit leaves nothing; on commit it gets a short temporary name and is renamed
/// over the target. Where the file system has no unnamed files, it is a named temporary file
/// from the start. While a temporary name exists, a signal that ends the run removes it, and
/// the file is held (holdInUse) so that no run's clean-up takes it for a killed run's.
class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(FileDescriptor directory, std::string name, mode_t mode,
                       ReplacementOptions options, std::string label)
      : directory_(std::move(directory)),
        target_(std::move(name)),
        label_(std::move(label)),
        options_(options) {
    if (options_.removeLeftovers) removeAbandonedTemporaries(directory_.get());
    fd_ = FileDescriptor(openat(directory_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd_.valid()) {
      holdInUse(fd_.get());  // before it has a name, so no clean-up ever sees it unheld
    } else {
      if (!lacksUnnamedFiles(errno)) failInDirectory("cannot create");
      createNamed(mode);
    }
    // The owner before the mode, since a change of owner may take bits away from the mode.
    takeOwnerOfReplaced(fd_.get(), options_);
    if (fchmod(fd_.get(), mode) != 0) fail("cannot create");
  }

  ~PosixReplacementFile() override { removeTemporary(); }

  void write(std::string_view bytes) override {
    try {
      writeAll(fd_.get(), bytes, label_);
    } catch (const RunFailure&) {
      removeTemporary();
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
    fd_.reset();
    if (temporary_.empty()) return;  // unnamed, or removed already by a failed write or commit
    const std::string temporary = temporary_;
    const int removed = unlinkat(directory_.get(), temporary.c_str(), 0);
    const int error = errno;
    forgetTemporary();
    if (removed != 0) failWithSystemError("cannot remove", temporary, error);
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
    failWithSystemError("cannot create", label_, EEXIST);
  }

  /// Links the unnamed file into the directory under a fresh temporary name.
  void giveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    const StopSignalsHeld held;  // a stop finds the temporary name registered once it exists
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const std::string name = newTemporaryName();
      int linked =
          linkat(AT_FDCWD, self.c_str(), directory_.get(), name.c_str(), AT_SYMLINK_FOLLOW);
      if (linked != 0 && errno == ENOENT)  // no /proc: the privileged way, by the descriptor
        linked = linkat(fd_.get(), "", directory_.get(), name.c_str(), AT_EMPTY_PATH);
      if (linked == 0) return holdTemporary(name);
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

  /// Removes the temporary file, then reports the failure of `operation`.
  [[noreturn]] void fail(std::string_view operation) {
    const int error = errno;
    removeTemporary();
    failWithSystemError(operation, label_, error);
  }

  /// As fail, for a call that makes, links or renames a name in the directory: the directory's
  /// permissions or its file system may be what stops it.
  [[noreturn]] void failInDirectory(std::string_view operation) {
    const int error = errno;
    removeTemporary();
    failOnPath(operation, label_, error,
               {PathBlame::Kind::writingInDirectory, absolutePathOf(directory_.get()), {}});
  }

  /// Best effort, for the paths that are already failing or being torn down.
  void removeTemporary() {
    fd_.reset();
    if (temporary_.empty()) return;
    unlinkat(directory_.get(), temporary_.c_str(), 0);
    forgetTemporary();
  }

  static constexpr int kAttempts = 100;

  FileDescriptor directory_;
  std::string target_;
  std::string label_;
  ReplacementOptions options_;
  std::string temporary_;                           // the temporary name while one exists
  std::optional<FileRemovedOnStop> removedOnStop_;  // while temporary_ is set
  FileDescriptor fd_;
};

class InPlaceFile : public ReplacementFile {
 public:
  InPlaceFile(FileDescriptor fd, std::string label)
      : label_(std::move(label)), fd_(std::move(fd)) {}

  void write(std::string_view bytes) override { writeAll(fd_.get(), bytes, label_); }
  void commit() override {
    if (fd_.close() != 0) failWithSystemError("cannot write", label_, errno);
  }
  void discard() override { fd_.reset(); }

 private:
  std::string label_;
  FileDescriptor fd_;
};

}  // namespace

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, std::string_view kind,
                                               std::string path) {
  return std::make_unique<PosixSequentialFile>(std::move(fd), kind, std::move(path));
}

std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, std::string_view kind,
                                               std::string path) {
  return std::make_unique<PosixPositionedFile>(std::move(fd), kind, std::move(path));
}

std::unique_ptr<ReplacementFile> replacementIn(FileDescriptor directory, std::string name,
                                               mode_t mode, ReplacementOptions options,
                                               std::string label) {
  return std::make_unique<PosixReplacementFile>(std::move(directory), std::move(name), mode,
                                                options, std::move(label));
}

std::unique_ptr<ReplacementFile> inPlaceFile(FileDescriptor fd, std::string label) {
  return std::make_unique<InPlaceFile>(std::move(fd), std::move(label));
}

}  // namespace tobulletin
