#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/posix_open_files.h"
#include "platform/posix/root_trust.h"

namespace tobulletin {

/// A directory that a walk has found, open for listing.
struct FoundDirectory {
  FileDescriptor fd;  // refers to the directory; openable as "." for its names
  std::string path;   // as it stands on disk, from the start directory
};

/// The file system of the machine, every path walked by a PathWalker but a player file's single
/// name in the current directory, which opens in one call. A run started as root,
/// whether it stays root or works as the board's owner, reads the configuration (openSequential)
/// only where its RootTrust holds for it and the way to it.
class PosixFileSystem : public FileSystem {
 public:
  /// Keeps the current directory open as the start directory; `trust`, of a run started as root.
  explicit PosixFileSystem(std::optional<RootTrust> trust = std::nullopt);

  std::unique_ptr<SequentialFile> openSequential(const std::string& path, const FileName& file,
                                                 FileOrigin origin) override;
  std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                 const FileName& file) override;
  std::unique_ptr<ReplacementFile> replaceFile(const std::string& path, const FileName& file,
                                               NameLookup lookup) override {
    return replace(path, file, lookup, false);
  }
  FileIdentity identifyReplacement(const std::string& path, const FileName& file,
                                   NameLookup lookup) override;
  std::unique_ptr<LockedDirectory> lockDirectoryOf(const std::string& path, const FileName& file,
                                                   NameLookup lookup) override;
  bool removeFile(const std::string& path, const FileName& file, MissingFile missing) override;
  std::unique_ptr<RemovalOnStop> removeOnStop(const std::string& path) override;
  void changeDirectory(const std::string& path) override;
  void readNamesAhead(const std::string& path) override;
  std::vector<std::string> directoryNames(const std::string& path) override;

  // What the listing helper's lister (posix_directory_lister.h) uses.
  /// The directory `path`, walked as every path is; nothing when it, or a directory on its way,
  /// is missing or no directory.
  std::optional<FoundDirectory> openDirectory(const std::string& path);
  /// What stat tells of the entry `name` of the open directory `directory`, following a link
  /// there by the same rule; nothing when it or its target has gone. Throws RunFailure, naming
  /// it as `entry`, for any other failure.
  std::optional<struct stat> entryStatus(int directory, const std::string& name,
                                         const FileName& entry) const;
  /// Replaces `path` with a file of the run's own that lives a moment (the listing): a symbolic
  /// link there is replaced by name, never followed, and commit does not wait for the disk.
  std::unique_ptr<ReplacementFile> replaceOwnFile(const std::string& path, const FileName& file) {
    return replace(path, file, NameLookup::anyLetterCase, true);
  }

 private:
  std::unique_ptr<PositionedFile> readAtOffsets(FileDescriptor fd, FileName file);
  std::unique_ptr<ReplacementFile> replace(const std::string& path, const FileName& file,
                                           NameLookup lookup, bool ownFile);

  FileDescriptor startDirectory_;
  struct stat start_;
  std::optional<RootTrust> trust_;
  bool staysRoot_;  // a run started as root on root's own board
  PathWalker walker_;
  mode_t newFileMode_;
};

}  // namespace tobulletin
