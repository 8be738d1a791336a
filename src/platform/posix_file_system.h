#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>

#include "platform/file_system.h"
#include "platform/name_index.h"

namespace tobulletin {

/// The file system of the machine. A path component that does not exist as written is looked
/// up among its directory's names. Those names are kept and used for the next paths in that
/// directory; they are read again only when a path they gave finds nothing, since the directory
/// may have changed (the listing command writes into the start directory).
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
  bool removeFileIfPresent(const std::string& path, std::string_view kind) override;
  void changeDirectory(const std::string& path) override;

  /// `path` with every component that is missing as written replaced by its case-insensitive
  /// match; components without a match stay as written.
  std::string resolve(const std::string& path);

 private:
  /// `path` resolved through the directories whose names have been read already, without a
  /// system call; components of other directories stay as written.
  std::string resolveKnown(const std::string& path) const;
  /// The cache key of `directory`: its absolute path.
  std::string keyOf(const std::string& directory) const;
  /// Reads the names of `directory` afresh and keeps them.
  const NameIndex& readNames(const std::string& directory);
  /// Runs `operation` on the path that the names read so far give, and resolves it afresh only
  /// when that finds nothing: one system call per file, whether the board's names are in
  /// capitals (no directory is read) or in small letters (the directory is read once).
  template <typename Operation>
  int onResolved(const std::string& path, Operation operation);

  std::string currentDirectory_;
  mode_t newFileMode_;
  std::unordered_map<std::string, NameIndex> names_;
};

}  // namespace tobulletin
