#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <unordered_map>

#include "platform/file_system.h"
#include "platform/name_index.h"

namespace tobulletin {

/// The file system of the machine. A path component that does not exist as written is looked
/// up among its directory's names; those names are read once and read again only when the
/// directory has changed since (the listing command writes into the start directory).
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();

  std::unique_ptr<SequentialFile> openSequential(const std::string& path,
                                                 std::string_view kind) override;
  std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                 std::string_view kind) override;
  std::unique_ptr<ReplacementFile> replaceFile(const std::string& path,
                                               std::string_view kind) override;
  void removeFile(const std::string& path, std::string_view kind) override;
  void changeDirectory(const std::string& path) override;

  /// `path` with every component that is missing as written replaced by its case-insensitive
  /// match; components without a match stay as written.
  std::string resolve(const std::string& path);

 private:
  struct DirectoryNames {
    timespec changed{};
    NameIndex index;
  };

  const NameIndex& namesOf(const std::string& directory);
  /// Runs `operation` on `path` as written, and on its case-insensitive match only when the
  /// name as written is missing: one system call where the board's names are in capitals.
  template <typename Operation>
  int exactOrResolved(const std::string& path, Operation operation);

  std::string currentDirectory_;
  mode_t newFileMode_;
  std::unordered_map<std::string, DirectoryNames> names_;
};

}  // namespace tobulletin
