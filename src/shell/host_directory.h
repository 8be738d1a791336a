#pragma once

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/dir_listing.h"

namespace tobulletin {

/// A directory of the host, read name by name; its times of last change in local time.
class HostDirectory : public ListedDirectory {
 public:
  /// A directory that does not exist has no names; throws RunFailure when it cannot be read.
  explicit HostDirectory(const std::string& directory);

  bool exists() const { return dir_ != nullptr; }
  std::optional<std::string_view> nextName() override;
  std::optional<EntryStatus> statusOf(const std::string& name) override;

 private:
  struct Closer {
    void operator()(DIR* dir) const { closedir(dir); }
  };

  std::string directory_;
  std::unique_ptr<DIR, Closer> dir_;
};

/// The bytes an unprivileged user may still write on the file system that holds `path`; 0 when
/// the system cannot tell.
std::uint64_t bytesFreeOn(const std::string& path);

/// `directory` as an absolute path in the board's form, "C:\home\bbs\users", with '_' in place
/// of every comma, quote and control character, which no DOS path holds.
std::string shownDirectory(const std::string& directory);

}  // namespace tobulletin
