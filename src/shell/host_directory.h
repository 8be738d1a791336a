#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/directory_lister.h"
#include "platform/posix/directory_reader.h"
#include "shell/dir_listing.h"

namespace tobulletin {

/// A directory of the host, read name by name through its descriptor; its times of last change
/// in local time. It is walked to, and its names are stat'ed, by the same link rule as every
/// path of the run, so that a link planted by another user never leads a listing made as root.
class HostDirectory : public ListedDirectory {
 public:
  /// The directory `path`, walked by `files`. A directory that does not exist has no names;
  /// throws RunFailure when it cannot be reached or read.
  HostDirectory(DirectoryLister& files, const std::string& path);

  bool exists() const { return reader_.has_value(); }
  /// Where the directory stands, from the start directory; the path as given when it is missing.
  const std::string& path() const { return path_; }
  /// The bytes an unprivileged user may still write on the file system that holds the
  /// directory (the current one when it is missing); 0 when the system cannot tell.
  std::uint64_t bytesFree() const;

  std::optional<std::string_view> nextName() override;
  std::optional<EntryStatus> statusOf(const std::string& name) override;

 private:
  DirectoryLister* files_;
  std::string path_;
  std::optional<DirectoryReader> reader_;
};

/// `directory` as an absolute path in the board's form, "C:\home\bbs\users", with '_' in place
/// of every comma, quote and control character, which no DOS path holds.
std::string shownDirectory(const std::string& directory);

}  // namespace tobulletin
