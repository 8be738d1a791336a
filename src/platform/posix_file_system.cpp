#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/run_failure.h"
#include "platform/write_all.h"

namespace tobulletin {
namespace {

std::string label(std::string_view kind, std::string_view path) {
  std::string text(kind);
  text += ' ';
  text += path;
  return text;
}

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + '/' + std::string(name);
}

std::string currentWorkingDirectory() {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr)
    failWithSystemError("cannot find", "the current directory", errno);
  return buffer.data();
}

mode_t modeForNewFiles() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// The names in `directory` but "." and "..", each followed by a zero byte.
std::string listNames(const std::string& directory) {
  std::string names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names += name;
    names += '\0';
  }
  closedir(dir);
  return names;
}

int openForReading(const char* path) {
  return open(path, O_RDONLY | O_CLOEXEC);
}

/// `path` built anew one component at a time, each replaced by what `match(directory so far,
/// component)` gives, or kept as written where it gives nothing.
template <typename Match>
std::string rebuildPath(const std::string& path, Match match) {
  std::string resolved = path.starts_with('/') ? "/" : "";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    const auto found =
        component == "." || component == ".." ? std::nullopt : match(resolved, component);
    resolved = joinPath(resolved, found ? *found : component);
  }
  return resolved;
}

class PosixSequentialFile : public SequentialFile {
 public:
  PosixSequentialFile(FileDescriptor fd, std::string label)
      : fd_(std::move(fd)), label_(std::move(label)) {}

  std::size_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_.get(), buffer, size);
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

/// Writes into a temporary file beside the target and renames it over the target on commit.
class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(std::string target, mode_t mode, std::string label)
      : target_(std::move(target)), label_(std::move(label)) {
    const auto slash = target_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string pattern = directory + "." + name + ".XXXXXX";
    FileDescriptor fd(mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) failWithSystemError("cannot create", label_, errno);
    temporary_ = pattern;
    fd_ = std::move(fd);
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
    if (fsync(fd_.get()) != 0) fail("cannot write");
    if (fd_.close() != 0) fail("cannot write");
    if (rename(temporary_.c_str(), target_.c_str()) != 0) fail("cannot replace");
    temporary_.clear();
  }

  void discard() override {
    if (temporary_.empty()) return;  // a failed write or commit has removed it already
    fd_.reset();
    const std::string temporary = std::move(temporary_);
    temporary_.clear();
    if (unlink(temporary.c_str()) != 0) failWithSystemError("cannot remove", temporary, errno);
  }

 private:
  /// Removes the temporary file, then reports the failure of `operation`.
  [[noreturn]] void fail(std::string_view operation) {
    const int error = errno;
    removeTemporary();
    failWithSystemError(operation, label_, error);
  }

  /// Best effort, for the paths that are already failing or being torn down.
  void removeTemporary() {
    if (temporary_.empty()) return;
    fd_.reset();
    unlink(temporary_.c_str());
    temporary_.clear();
  }

  std::string target_;
  std::string label_;
  std::string temporary_;
  FileDescriptor fd_;
};

/// Writes straight into a target that is no regular file, such as /dev/null or a FIFO: such a
/// target cannot be replaced by renaming, and must never be replaced by a file.
class InPlaceFile : public ReplacementFile {
 public:
  InPlaceFile(const std::string& target, std::string label) : label_(std::move(label)) {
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

PosixFileSystem::PosixFileSystem()
    : currentDirectory_(currentWorkingDirectory()), newFileMode_(modeForNewFiles()) {}

std::string PosixFileSystem::resolve(const std::string& path) {
  return rebuildPath(path, [this](const std::string& directory, std::string_view component) {
    struct stat status;
    if (lstat(joinPath(directory, component).c_str(), &status) == 0)
      return std::optional<std::string_view>(component);
    return readNames(directory).find(component);
  });
}

std::string PosixFileSystem::resolveKnown(const std::string& path) const {
  return rebuildPath(path, [this](const std::string& directory, std::string_view component) {
    const auto known = names_.find(keyOf(directory));
    if (known == names_.end()) return std::optional<std::string_view>();
    return known->second.find(component);
  });
}

std::string PosixFileSystem::keyOf(const std::string& directory) const {
  if (directory.starts_with('/')) return directory;
  return joinPath(currentDirectory_, directory.empty() ? "." : directory);
}

const NameIndex& PosixFileSystem::readNames(const std::string& directory) {
  const std::string key = keyOf(directory);
  return names_[key] = NameIndex(listNames(key));
}

template <typename Operation>
int PosixFileSystem::onResolved(const std::string& path, Operation operation) {
  const std::string known = resolveKnown(path);
  const int result = operation(known.c_str());
  if (result >= 0 || errno != ENOENT) return result;
  const std::string resolved = resolve(path);
  if (resolved == known) return result;
  return operation(resolved.c_str());
}

std::unique_ptr<SequentialFile> PosixFileSystem::openSequential(const std::string& path,
                                                                std::string_view kind) {
  FileDescriptor fd(onResolved(path, openForReading));
  if (!fd.valid()) failWithSystemError("cannot open", label(kind, path), errno);
  return std::make_unique<PosixSequentialFile>(std::move(fd), label(kind, path));
}

std::unique_ptr<PositionedFile> PosixFileSystem::openPositioned(const std::string& path,
                                                                std::string_view kind) {
  FileDescriptor fd(onResolved(path, openForReading));
  if (!fd.valid()) {
    if (errno == ENOENT) return nullptr;
    failWithSystemError("cannot open", label(kind, path), errno);
  }
  return std::make_unique<PosixPositionedFile>(std::move(fd), label(kind, path));
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceFile(const std::string& path,
                                                              std::string_view kind) {
  std::string target = resolve(path);
  mode_t mode = newFileMode_;
  struct stat status;
  if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    // Replace the file the link points to, so that the link keeps working.
    if (char* real = realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) failWithSystemError("cannot create", label(kind, path), EISDIR);
    if (!S_ISREG(status.st_mode)) return std::make_unique<InPlaceFile>(target, label(kind, path));
    mode = status.st_mode & 07777;
  }
  return std::make_unique<PosixReplacementFile>(target, mode, label(kind, path));
}

void PosixFileSystem::removeFile(const std::string& path, std::string_view kind) {
  if (onResolved(path, unlink) != 0) failWithSystemError("cannot remove", label(kind, path), errno);
}

void PosixFileSystem::changeDirectory(const std::string& path) {
  if (onResolved(path, chdir) != 0)
    failWithSystemError("cannot enter", label("directory", path), errno);
  currentDirectory_ = currentWorkingDirectory();
}

}  // namespace tobulletin
