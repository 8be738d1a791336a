#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "base/file_name.h"
#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"

namespace tobulletin {

/// A directory that a walk has found, open for listing.
struct FoundDirectory {
  FileDescriptor fd;  // refers to the directory; openable as "." for its names
  std::string path;   // as it stands on disk, from the start directory
};

/// What the listing helper asks of the file system: a directory to list and its entries' status,
/// found by the same walk and link rule as every path of the run, and the listing's own file.
class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  /// The directory `path`, walked as every path is: under the root rule a link on its way that
  /// root does not own is refused. Nothing when it, or a directory on its way, is missing or no
  /// directory.
  virtual std::optional<FoundDirectory> openDirectory(const std::string& path) = 0;
  /// What stat tells of the entry `name` of the open directory `directory`, following a link
  /// there by the same rule; nothing when it or its target has gone. Throws RunFailure, naming
  /// it as `entry`, for any other failure.
  virtual std::optional<struct stat> entryStatus(int directory, const std::string& name,
                                                 const FileName& entry) const = 0;
  /// Replaces `path` with a file of the run's own that lives a moment (the listing): a symbolic
  /// link there is replaced by name, never followed, and commit does not wait for the disk.
  virtual std::unique_ptr<ReplacementFile> replaceOwnFile(const std::string& path,
                                                          const FileName& file) = 0;
};

}  // namespace tobulletin
