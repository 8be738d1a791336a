#pragma once

#include <dirent.h>

#include <memory>
#include <optional>
#include <string_view>

#include "base/file_name.h"

namespace tobulletin {

/// The names of one open directory, read through its descriptor, so that what is listed is the
/// directory that was walked to and not whatever its path names by then. "." and ".." are left
/// out.
class DirectoryReader {
 public:
  /// Reads the directory that `directory` refers to (AT_FDCWD: the current one); a handle that
  /// only names it (linuxOnly::kDirectoryHandle) will do. See error() for whether it could be
  /// opened.
  explicit DirectoryReader(int directory);

  /// The next name; nothing after the last, or when reading fails (error() then tells why).
  /// Valid until the next call.
  std::optional<std::string_view> next();
  /// The errno of the open or read that failed; 0 while none has.
  int error() const { return error_; }
  /// Throws RunFailure "cannot list <directory>: <reason>" once an open or a read has failed.
  void requireListed(const FileName& directory) const;
  /// The descriptor the names are read from, for calls relative to the directory.
  int descriptor() const;

 private:
  struct Closer {
    void operator()(DIR* dir) const { closedir(dir); }
  };

  std::unique_ptr<DIR, Closer> dir_;
  int error_ = 0;
};

}  // namespace tobulletin
