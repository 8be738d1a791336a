/*
 * An in-memory file system and interpreter that record what is asked of them. Paths are resolved
 * against the current directory by fullPath, and the result is the key into the shared maps and
 * sets of files and directories. Opened files, replacements, locks and removal holds are small
 * objects, several of which report back to the FakeFileSystem that made them, so it must outlive
 * those. Failures are produced from flags and sets that a test fills in beforehand.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"

namespace tobulletin::testing {
namespace {

/// A file not found, named as the user wrote it.
std::string missing(const FileName& file, const std::string& path) {
  // Falls back to the path when the user wrote no name, so the message still names something.
  return (file.written.empty() ? file.at(path) : file).described();
}

// Gathers the written bytes privately; the file system's map changes only at commit, so an
// abandoned replacement leaves the earlier content in place.
class StringReplacementFile : public ReplacementFile {
 public:
  StringReplacementFile(FakeFileSystem& files, std::string path)
      : files_(files), path_(std::move(path)) {}
  void write(std::string_view bytes) override {
    // Checked first, so a failed write adds neither a size nor any bytes.
    if (files_.failWrites) failWithSystemError("cannot write", path_, ENOSPC);
    files_.writeSizes.push_back(bytes.size());
    content_ += bytes;
  }
  void commit() override { files_.files[path_] = content_; }
  void discard() override {
    if (files_.failDiscards) failWithSystemError("cannot remove", "a temporary file", EIO);
  }

 private:
  FakeFileSystem& files_;
  std::string path_;
  std::string content_;
};

}  // namespace

// Each call counts, including the one that returns 0 at the end. The position advances only by
// what was taken, so it never passes the end of the content, where copy would throw.
std::size_t StringSequentialFile::read(char* buffer, std::size_t size) {
  ++reads;
  const std::size_t taken = content_.copy(buffer, size, position_);
  position_ += taken;
  return taken;
}

// Without an opener the file stands alone and nothing is counted. With one, the constructor and
// destructor keep the number open now, while the highest number stays: open two, close one, open
// another, and the most is still 2.
StringPositionedFile::StringPositionedFile(std::string content, std::string path,
                                           FakeFileSystem* openedBy)
    : content_(std::move(content)), path_(std::move(path)), openedBy_(openedBy) {
  if (!openedBy_) return;
  ++openedBy_->positionedOpen;
  openedBy_->mostPositionedOpen =
      std::max(openedBy_->mostPositionedOpen, openedBy_->positionedOpen);
}

StringPositionedFile::~StringPositionedFile() {
  if (openedBy_) --openedBy_->positionedOpen;
}

// Gives no value while the path is listed as not in memory, and such a refusal does not count as a
// read. fetchAhead takes the path off that list.
std::optional<std::size_t> StringPositionedFile::readAtIfInMemory(std::uint64_t offset,
                                                                  char* buffer, std::size_t size) {
  if (openedBy_ && openedBy_->notInMemory.contains(path_)) return std::nullopt;
  return readAt(offset, buffer, size);
}

void StringPositionedFile::fetchAhead(std::uint64_t offset, std::size_t size) {
  if (!openedBy_) return;
  openedBy_->fetchedAhead.push_back(path_ + " " + std::to_string(offset) + " " +
                                    std::to_string(size));
  // The whole path becomes readable, whatever range was asked for.
  openedBy_->notInMemory.erase(path_);
}

std::size_t StringPositionedFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  ++reads;
  // copy throws for an offset beyond the content, so reading there is answered as end of file.
  if (offset >= content_.size()) return 0;
  return content_.copy(buffer, size, static_cast<std::size_t>(offset));
}

// Plain joining: in directory "a", "b" becomes "a/b". The start directory is the empty string,
// which leaves paths as given.
std::string FakeFileSystem::fullPath(const std::string& path) const {
  if (currentDirectory.empty()) return path;
  return currentDirectory + "/" + path;
}

std::unique_ptr<SequentialFile> FakeFileSystem::openSequential(const std::string& path,
                                                               const FileName& file, FileOrigin) {
  // Logged before the lookup, so failed opens appear in the log too.
  log.push_back("open " + fullPath(path));
  const auto found = files.find(fullPath(path));
  if (found == files.end()) failWithSystemError("cannot open", missing(file, path), ENOENT);
  return std::make_unique<StringSequentialFile>(found->second, found->first);
}

std::unique_ptr<PositionedFile> FakeFileSystem::openPositioned(const std::string& path,
                                                               const FileName& file) {
  log.push_back("open " + fullPath(path));
  if (directories.contains(fullPath(path)))
    failWithSystemError("cannot read", file.at(fullPath(path)).described(), EISDIR);
  const auto found = files.find(fullPath(path));
  // A missing file is a null result here, whereas openSequential fails.
  if (found == files.end()) return nullptr;
  return std::make_unique<StringPositionedFile>(found->second, found->first, this);
}

std::unique_ptr<ReplacementFile> FakeFileSystem::replaceFile(const std::string& path,
                                                             const FileName& file,
                                                             NameLookup lookup) {
  log.push_back((lookup == NameLookup::asWritten ? "replace host " : "replace ") + fullPath(path));
  // Called only for its check: it fails if the directory does not exist.
  directoryOf(path, file);
  return std::make_unique<StringReplacementFile>(*this, fullPath(path));
}

// Gives the part before the last slash: "a/b" yields "a", and "b" in the start directory yields
// "". The empty name must therefore be in the directories set for files to be created there.
std::string FakeFileSystem::directoryOf(const std::string& path, const FileName& file) const {
  const auto slash = fullPath(path).rfind('/');
  std::string directory = slash == std::string::npos ? "" : fullPath(path).substr(0, slash);
  if (!directories.contains(directory))
    failWithSystemError("cannot create", missing(file, path), ENOENT);
  return directory;
}

// Only a missing directory fails at once; a target that is a directory, or a read-only directory,
// is noted in the identity for the caller to act on.
FileIdentity FakeFileSystem::identifyReplacement(const std::string& path, const FileName& file,
                                                 NameLookup) {
  log.push_back("identify " + fullPath(path));
  const std::string directory = directoryOf(path, file);
  // Keys derive from the full path alone, so equal paths get equal keys.
  const auto key = [](const std::string& name) -> FileKey {
    return {1, std::hash<std::string>{}(name)};
  };
  FileIdentity identity;
  identity.foundPath = fullPath(path);
  identity.exists = files.contains(identity.foundPath) || directories.contains(identity.foundPath);
  if (identity.exists) identity.file = key(identity.foundPath);
  if (directories.contains(identity.foundPath))
    identity.cannotReplace =
        pathFailure("cannot create", file.at(identity.foundPath).described(), EISDIR);
  identity.directory = key(directory);
  // Skips the directory and its slash: for "out/A", directory "out" has 3 characters, so the name
  // starts at 4.
  identity.name = identity.foundPath.substr(directory.empty() ? 0 : directory.size() + 1);
  identity.directoryPath = directory.empty() ? "." : directory;
  if (readOnlyDirectories.contains(directory))
    identity.cannotWrite = pathFailure("cannot create", missing(file, path), EACCES,
                                       {PathBlame::Kind::writingInDirectory, directory, {}});
  return identity;
}

namespace {

// Logs on construction and destruction, so the log shows which operations happened under the lock.
class FakeLockedDirectory : public LockedDirectory {
 public:
  FakeLockedDirectory(std::vector<std::string>& log, std::string directory)
      : log_(log), directory_(std::move(directory)) {
    log_.push_back("lock " + directory_);
  }
  ~FakeLockedDirectory() override { log_.push_back("unlock " + directory_); }

 private:
  std::vector<std::string>& log_;
  std::string directory_;
};

}  // namespace

std::unique_ptr<LockedDirectory> FakeFileSystem::lockDirectoryOf(const std::string& path,
                                                                 const FileName& file, NameLookup) {
  const std::string directory = directoryOf(path, file);
  return std::make_unique<FakeLockedDirectory>(log, directory.empty() ? "." : directory);
}

bool FakeFileSystem::removeFile(const std::string& path, const FileName& file,
                                MissingFile missingFile) {
  const bool fails = missingFile == MissingFile::fails;
  log.push_back((fails ? "remove " : "remove if present ") + fullPath(path));
  // erase returns the number of entries removed, 1 or 0 for a map key.
  if (files.erase(fullPath(path)) == 1) return true;
  if (fails) failWithSystemError("cannot remove", missing(file, path), ENOENT);
  return false;
}

namespace {

// Holds its path in the set for as long as it lives. Erasing by iterator drops just this entry;
// erasing by value would also drop other holds on the same path.
class FakeRemovalOnStop : public RemovalOnStop {
 public:
  FakeRemovalOnStop(std::multiset<std::string>& held, std::string path)
      : held_(held), at_(held.insert(std::move(path))) {}
  ~FakeRemovalOnStop() override { held_.erase(at_); }

 private:
  std::multiset<std::string>& held_;
  std::multiset<std::string>::iterator at_;
};

}  // namespace

std::unique_ptr<RemovalOnStop> FakeFileSystem::removeOnStop(const std::string& path) {
  // The path is resolved now, so a later change of directory does not alter what is held.
  return std::make_unique<FakeRemovalOnStop>(removedOnStop, fullPath(path));
}

void FakeFileSystem::changeDirectory(const std::string& path) {
  // An empty path returns to the start directory; other paths are taken relative to the current
  // one.
  if (path.empty()) {
    log.push_back("cd start");
    currentDirectory.clear();
    return;
  }
  log.push_back("cd " + path);
  if (!directories.contains(fullPath(path)))
    failWithSystemError("cannot enter", "directory " + path, ENOENT);
  // Reached only after the check, so a failed change leaves the current directory as it was.
  currentDirectory = fullPath(path);
}

std::vector<std::string> FakeFileSystem::directoryNames(const std::string& path) {
  const std::string directory = path == "." ? currentDirectory : fullPath(path);
  const std::string prefix = directory.empty() ? "" : directory + "/";
  std::vector<std::string> names;
  const auto addIfBelow = [&](const std::string& entry) {
    // Keeps direct children only: with prefix "a/", "a/b" gives "b" but "a/b/c" is skipped. The
    // size test drops an entry equal to the prefix, such as the empty start directory.
    if (entry.size() > prefix.size() && entry.starts_with(prefix) &&
        entry.find('/', prefix.size()) == std::string::npos)
      names.push_back(entry.substr(prefix.size()));
  };
  for (const auto& [file, bytes] : files) addIfBelow(file);
  for (const std::string& below : directories) addIfBelow(below);
  // Files and directories were gathered separately, so they are merged into one order here.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs nothing: the call is recorded first, so both callbacks can already see it, then meanwhile
// runs before the optional onRun.
void FakeInterpreter::run(const InterpreterProgram& program,
                          const std::vector<std::string>& arguments,
                          const std::function<void()>& meanwhile) {
  std::vector<std::string> call{program.path};
  call.insert(call.end(), arguments.begin(), arguments.end());
  calls.push_back(call);
  kinds.push_back(program.kind);
  meanwhile();
  if (onRun) onRun();
}

}  // namespace tobulletin::testing
