#include "platform/posix/posix_open_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/run_failure.h"
#include "platform/posix/file_key.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/write_all.h"

namespace tobulletin {
namespace {

class PosixSequentialFile : public SequentialFile {
 public:
  PosixSequentialFile(FileDescriptor fd, FileName file)
      : fd_(std::move(fd)), file_(std::move(file)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) failWithSystemError("cannot read", file_.described(), errno);
    }
  }
  const std::string& path() const override { return file_.onDisk(); }

 private:
  FileDescriptor fd_;
  FileName file_;
};

class PosixPositionedFile : public PositionedFile {
 public:
  PosixPositionedFile(FileDescriptor fd, FileName file)
      : fd_(std::move(fd)), file_(std::move(file)) {}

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
    for (;;) {
      const ssize_t got =
          linuxOnly::readAtIfInMemory(fd_.get(), buffer, size, static_cast<off_t>(offset));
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
  const std::string& path() const override { return file_.onDisk(); }

 private:
  /// A read at an offset fails for what is not a regular file (ESPIPE for a FIFO or a terminal,
  /// EISDIR for a directory), so the kind of file is asked only then, not once per player.
  [[noreturn]] void failUnreadable(int error) const {
    const std::string named = file_.described();
    struct stat status;
    if (fstat(fd_.get(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
      throw RunFailure("cannot read " + named + ": not a regular file");
    failWithSystemError("cannot read", named, error);
  }

  FileDescriptor fd_;
  FileName file_;  // described only for a failure: one file of many thousands, each opened once
};

class InPlaceFile : public ReplacementFile {
 public:
  InPlaceFile(FileDescriptor fd, FileName file) : file_(std::move(file)), fd_(std::move(fd)) {}

  void write(std::string_view bytes) override { writeAll(fd_.get(), bytes, file_); }
  void commit() override {
    if (fd_.close() != 0) failWithSystemError("cannot write", file_.described(), errno);
  }
  void discard() override { fd_.reset(); }

 private:
  FileName file_;
  FileDescriptor fd_;
};

}  // namespace

std::unique_ptr<SequentialFile> sequentialFile(FileDescriptor fd, FileName file) {
  return std::make_unique<PosixSequentialFile>(std::move(fd), std::move(file));
}

std::unique_ptr<PositionedFile> positionedFile(FileDescriptor fd, FileName file) {
  return std::make_unique<PosixPositionedFile>(std::move(fd), std::move(file));
}

std::unique_ptr<ReplacementFile> inPlaceFile(int directory, const std::string& name,
                                             const struct stat& found, bool throughLink,
                                             FileName file) {
  // The open never waits: a FIFO that nobody reads fails with ENXIO. Writes then block as they
  // should, for a reader that is slow. It never truncates, and what it opened must be the very
  // file found: whoever may write the directory could have swapped the name for a link to a
  // file of root's in between, which is then left untouched.
  const std::string named = file.described();
  FileDescriptor fd(
      openat(directory, name.c_str(),
             O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW)));
  if (!fd.valid()) failWithSystemError("cannot create", named, errno);
  struct stat opened;
  if (fstat(fd.get(), &opened) != 0) failWithSystemError("cannot create", named, errno);
  if (keyOf(opened) != keyOf(found) || (opened.st_mode & S_IFMT) != (found.st_mode & S_IFMT))
    throw RunFailure("cannot create " + named +
                     ": it was replaced by another file while the run opened it");
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    failWithSystemError("cannot create", named, errno);
  return std::make_unique<InPlaceFile>(std::move(fd), std::move(file));
}

std::size_t filesToSpareBesideTheRunsOwn() {
  constexpr rlim_t kRunsOwn = 32;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  return limit.rlim_cur > kRunsOwn ? static_cast<std::size_t>(limit.rlim_cur - kRunsOwn) : 0;
}

}  // namespace tobulletin
