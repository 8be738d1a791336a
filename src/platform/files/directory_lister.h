#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_name.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// A moment of local time to the minute, as a listing shows it.
struct LocalTime {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
};

/// What the system tells of one name of a directory.
struct EntryStatus {
  bool isDirectory = false;
  std::uint64_t size = 0;  // of a file; not shown for a directory
  LocalTime modified;
};

/// A directory as the listing reads it: every name once, then what the system tells of each
/// name it lists, one at a time, so that a board of any size is listed in little memory.
/// Abstract so that the listing can be tested on names held in memory.
class ListedDirectory {
 public:
  virtual ~ListedDirectory() = default;
  /// The next name but "." and ".."; nothing after the last. Valid until the next call.
  virtual std::optional<std::string_view> nextName() = 0;
  /// What the system tells of `name`, following a symbolic link where the run's link rule lets;
  /// nothing when it or its target has gone. Any other failure throws RunFailure naming it.
  virtual std::optional<EntryStatus> statusOf(const std::string& name) = 0;
};

/// A directory of the host, read name by name as it was found, so that what is listed is the
/// directory that was walked to and not whatever its path names by then; its times of last
/// change in local time. A directory that does not exist has no names.
class HostDirectory : public ListedDirectory {
 public:
  virtual bool exists() const = 0;
  /// Where the directory stands, from the start directory; the path as given when it is missing.
  virtual const std::string& path() const = 0;
  /// The bytes an unprivileged user may still write on the file system that holds the
  /// directory (the current one when it is missing); 0 when the system cannot tell.
  virtual std::uint64_t bytesFree() const = 0;
};

/// What the listing helper asks of the host: a directory to list, walked to and its entries
/// looked up by the same walk and link rule as every path of the run, so that a link planted by
/// another user never leads a listing made as root; and the listing's own file.
class DirectoryLister {
 public:
  virtual ~DirectoryLister() = default;
  /// The directory `path`, walked as every path is: under the root rule a link on its way that
  /// root does not own is refused. One that does not exist, or a directory on its way that is
  /// missing or no directory, gives a directory that does not exist. Throws RunFailure when it
  /// cannot be reached or read.
  virtual std::unique_ptr<HostDirectory> openDirectory(const std::string& path) = 0;
  /// Replaces `path` with a file of the run's own that lives a moment (the listing): a symbolic
  /// link there is replaced by name, never followed, and commit does not wait for the disk.
  virtual std::unique_ptr<ReplacementFile> replaceOwnFile(const std::string& path,
                                                          const FileName& file) = 0;
  /// Standard output as the listing's file: written as it goes, with nothing to put in place.
  virtual std::unique_ptr<ReplacementFile> standardOutput() = 0;
};

}  // namespace tobulletin
