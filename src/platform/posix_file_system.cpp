/*
 * Opens, replaces and removes files by paths whose letter case may differ from that on disk.
 * Opening, removing and entering go through onResolved, which first tries the path as corrected
 * from listings already read, and looks at the disk again only when that path is not found.
 * Replacing a file resolves against the disk at once. Listings are kept in names_ under absolute
 * keys built from currentDirectory_, so that member has to follow every change of directory.
 */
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
#include "platform/posix_open_files.h"
#include "platform/run_failure.h"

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
  // The mask can be read only by setting it, so it is zero for an instant and then put back; no
  // other thread should create files meanwhile. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

/// The names in `directory` but "." and "..", each followed by a zero byte.
std::string listNames(const std::string& directory) {
  std::string names;
  DIR* dir = opendir(directory.c_str());
  // A directory that cannot be opened counts as empty, so its components stay as written and the
  // later operation reports the error.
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
    // Leading, doubled and trailing slashes give empty components: "/a//b/" becomes "/a/b".
    if (component.empty()) continue;
    const auto found =
        component == "." || component == ".." ? std::nullopt : match(resolved, component);
    // The next component is looked up in the corrected directory: where DATA is on disk,
    // "data/b.cfg" looks for b.cfg in "DATA". joinPath copies the name, so a view from match need
    // only last until here.
    resolved = joinPath(resolved, found ? *found : component);
  }
  return resolved;
}

}  // namespace

PosixFileSystem::PosixFileSystem()
    : currentDirectory_(currentWorkingDirectory()), newFileMode_(modeForNewFiles()) {}

// A component that exists as written is taken without listing its directory. lstat makes a
// symbolic link count as present even when its target is gone.
std::string PosixFileSystem::resolve(const std::string& path) {
  return rebuildPath(path, [this](const std::string& directory, std::string_view component) {
    struct stat status;
    if (lstat(joinPath(directory, component).c_str(), &status) == 0)
      return std::optional<std::string_view>(component);
    return readNames(directory).find(component);
  });
}

// Touches no disk: a component whose directory has not been listed stays as written, and a listing
// may be out of date.
std::string PosixFileSystem::resolveKnown(const std::string& path) const {
  return rebuildPath(path, [this](const std::string& directory, std::string_view component) {
    const auto known = names_.find(keyOf(directory));
    if (known == names_.end()) return std::optional<std::string_view>();
    return known->second.find(component);
  });
}

// Absolute keys keep a relative directory from being mistaken for one of the same name after
// changeDirectory. In /srv/bbs, "data" becomes "/srv/bbs/data" and the empty directory
// "/srv/bbs/.".
std::string PosixFileSystem::keyOf(const std::string& directory) const {
  if (directory.starts_with('/')) return directory;
  return joinPath(currentDirectory_, directory.empty() ? "." : directory);
}

const NameIndex& PosixFileSystem::readNames(const std::string& directory) {
  const std::string key = keyOf(directory);
  // Replaces an earlier listing of the same directory, which ends any view into the old one.
  return names_[key] = NameIndex(listNames(key));
}

// `operation` has to follow the system calls' manner: negative with errno on failure. It runs a
// second time only after ENOENT and only when the fresh look at the disk gives another path; any
// other error goes back at once.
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
  return sequentialFile(std::move(fd), label(kind, path));
}

std::unique_ptr<PositionedFile> PosixFileSystem::openPositioned(const std::string& path,
                                                                std::string_view kind) {
  FileDescriptor fd(onResolved(path, openForReading));
  if (!fd.valid()) {
    // A missing file is an answer here, given as null, whereas openSequential throws for it.
    if (errno == ENOENT) return nullptr;
    failWithSystemError("cannot open", label(kind, path), errno);
  }
  return positionedFile(std::move(fd), label(kind, path));
}

std::unique_ptr<ReplacementFile> PosixFileSystem::replaceFile(const std::string& path,
                                                              std::string_view kind) {
  // Resolved on disk rather than from known names, so that writing topten.ans replaces an existing
  // TOPTEN.ANS instead of adding a second file beside it.
  std::string target = resolve(path);
  mode_t mode = newFileMode_;
  struct stat status;
  if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    // Replace the file the link points to, so that the link keeps working.
    if (char* real = realpath(target.c_str(), nullptr)) {
      // When realpath gives null, as for a link whose target is missing, target stays the link's
      // own path.
      target = real;
      std::free(real);
    }
  }
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) failWithSystemError("cannot create", label(kind, path), EISDIR);
    // A device or pipe would be lost if a regular file took its name, so it is written in place.
    if (!S_ISREG(status.st_mode)) return inPlaceFile(target, label(kind, path));
    // Keeps the permissions with the set-id and sticky bits and drops the file type: 0100640 gives
    // 0640.
    mode = status.st_mode & 07777;
  }
  return replacementBeside(target, mode, label(kind, path));
}

void PosixFileSystem::removeFile(const std::string& path, std::string_view kind) {
  if (onResolved(path, unlink) != 0) failWithSystemError("cannot remove", label(kind, path), errno);
}

bool PosixFileSystem::removeFileIfPresent(const std::string& path, std::string_view kind) {
  if (onResolved(path, unlink) == 0) return true;
  // Only a missing file gives false; any other refusal still throws.
  if (errno != ENOENT) failWithSystemError("cannot remove", label(kind, path), errno);
  return false;
}

void PosixFileSystem::changeDirectory(const std::string& path) {
  if (onResolved(path, chdir) != 0)
    failWithSystemError("cannot enter", label("directory", path), errno);
  // Asked of the system, since `path` may be relative or lead through links. The listings in
  // names_ can stay, as their keys are absolute.
  currentDirectory_ = currentWorkingDirectory();
}

}  // namespace tobulletin
