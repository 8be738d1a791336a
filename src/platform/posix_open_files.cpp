/*
 * Implements the open files over POSIX descriptors: a sequential reader, a reader at given
 * offsets, and two writers. Each object owns its descriptor, and its label goes into the failures
 * it throws. The replacing writer fills a hidden temporary file, registered for removal on a stop
 * signal, until commit renames it over the target; discard, a failure or destruction before that
 * removes it. The in-place writer changes the target from the moment it opens it, so its discard
 * restores nothing. The factory functions at the end hand these classes out by their interfaces.
 */
#include "platform/posix_open_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/interrupt_cleanup.h"
#include "platform/run_failure.h"
#include "platform/signal_handlers.h"
#include "platform/write_all.h"

namespace tobulletin {
namespace {

class PosixSequentialFile : public SequentialFile {
 public:
  PosixSequentialFile(FileDescriptor fd, std::string label)
      : fd_(std::move(fd)), label_(std::move(label)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      // Zero is passed on as the end of the file; a read may also return fewer bytes than asked
      // for.
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) failWithSystemError("cannot read", label_, errno);
    }
  }

 private:
  FileDescriptor fd_;
  std::string label_;
};

class PosixPositionedFile : public PositionedFile {
 public:
  PosixPositionedFile(FileDescriptor fd, std::string label)
      : fd_(std::move(fd)), label_(std::move(label)) {}

  // Repeats pread until `size` bytes are there, since one call may give fewer: for 10 bytes at
  // offset 100, a first result of 4 leads to a second call for 6 at 104. A result below `size`
  // means the file ended.
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got =
          pread(fd_.get(), buffer + done, size - done, static_cast<off_t>(offset + done));
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        failWithSystemError("cannot read", label_, errno);
      }
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  FileDescriptor fd_;
  std::string label_;
};

class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(std::string target, mode_t mode, std::string label)
      : target_(std::move(target)), label_(std::move(label)) {
    const auto slash = target_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // `data/NEWS` gives the pattern `data/.NEWS.XXXXXX`: staying in the target's directory keeps
    // both on one file system, which rename needs.
    std::string pattern = directory + "." + name + ".XXXXXX";
    const StopSignalsHeld held;  // a stop finds the temporary file registered once it exists
    FileDescriptor fd(mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) failWithSystemError("cannot create", label_, errno);
    temporary_ = pattern;
    slot_ = interruptCleanup::removeFileOnSignal(AT_FDCWD, temporary_);
    fd_ = std::move(fd);
    // mkostemp creates the file with mode 0600, and fchmod sets `mode` whatever the umask. The
    // destructor does not run when a constructor throws, so fail has to remove the file itself.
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
    // Data is flushed before the rename, so that after a crash the target's name does not stand
    // for contents that never reached the disk.
    if (fsync(fd_.get()) != 0) fail("cannot write");
    if (fd_.close() != 0) fail("cannot write");
    if (rename(temporary_.c_str(), target_.c_str()) != 0) fail("cannot replace");
    forgetTemporary();
  }

  void discard() override {
    if (temporary_.empty()) return;  // a failed write or commit has removed it already
    fd_.reset();
    const std::string temporary = temporary_;
    const bool removed = unlink(temporary.c_str()) == 0;
    const int error = errno;
    forgetTemporary();
    if (!removed) failWithSystemError("cannot remove", temporary, error);
  }

 private:
  /// Removes the temporary file, then reports the failure of `operation`.
  [[noreturn]] void fail(std::string_view operation) {
    // Saved first, since the clean-up's system calls may overwrite errno.
    const int error = errno;
    removeTemporary();
    failWithSystemError(operation, label_, error);
  }

  /// Best effort, for the paths that are already failing or being torn down.
  void removeTemporary() {
    if (temporary_.empty()) return;
    fd_.reset();
    unlink(temporary_.c_str());
    forgetTemporary();
  }

  /// The temporary file has gone or become the target: nothing left for a stop to remove.
  void forgetTemporary() {
    interruptCleanup::keepFile(slot_);
    slot_ = interruptCleanup::kNoSlot;
    temporary_.clear();
  }

  std::string target_;
  std::string label_;
  // Empty once there is no temporary file left to remove, which turns a repeated clean-up into a
  // no-op.
  std::string temporary_;
  std::size_t slot_ = interruptCleanup::kNoSlot;  // of the temporary file, for a stop to remove
  FileDescriptor fd_;
};

class InPlaceFile : public ReplacementFile {
 public:
  InPlaceFile(const std::string& target, std::string label) : label_(std::move(label)) {
    // Without O_CREAT a missing target is a failure, not a new file.
    fd_ = FileDescriptor(open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd_.valid()) failWithSystemError("cannot create", label_, errno);
  }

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

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, std::string label) {
  return std::make_unique<PosixSequentialFile>(std::move(fd), std::move(label));
}

std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, std::string label) {
  return std::make_unique<PosixPositionedFile>(std::move(fd), std::move(label));
}

std::unique_ptr<ReplacementFile> replacementBeside(std::string target, mode_t mode,
                                                   std::string label) {
  return std::make_unique<PosixReplacementFile>(std::move(target), mode, std::move(label));
}

std::unique_ptr<ReplacementFile> inPlaceFile(const std::string& target, std::string label) {
  return std::make_unique<InPlaceFile>(target, std::move(label));
}

}  // namespace tobulletin
