#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/windows/path_resolver.h"
#include "platform/windows/windows_replacement.h"

namespace tobulletin {

/// The file system of a Windows machine, each path made full and its names looked up by a
/// PathResolver. There are no accounts to tell apart: the run reads and writes as the account
/// that starts it, and the origin of a file matters only for the listing, which the run made
/// itself, and which it refuses to read through a link.
class WindowsFileSystem : public FileSystem {
 public:
  /// Keeps the current directory as the start directory; a replacement waits `holderPatience`
  /// for a program that holds its target open.
  explicit WindowsFileSystem(std::chrono::milliseconds holderPatience = kHolderPatience);

  std::unique_ptr<SequentialFile> openSequential(const std::string& path, const FileName& file,
                                                 FileOrigin origin) override;
  std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                 const FileName& file) override;
  std::unique_ptr<ReplacementFile> replaceFile(const std::string& path, const FileName& file,
                                               NameLookup lookup) override;
  FileIdentity identifyReplacement(const std::string& path, const FileName& file,
                                   NameLookup lookup) override;
  std::unique_ptr<LockedDirectory> lockDirectoryOf(const std::string& path, const FileName& file,
                                                   NameLookup lookup) override;
  bool removeFile(const std::string& path, const FileName& file, MissingFile missing) override;
  std::unique_ptr<RemovalOnStop> removeOnStop(const std::string& path) override;
  void changeDirectory(const std::string& path) override;
  void readNamesAhead(const std::string& path) override;
  std::vector<std::string> directoryNames(const std::string& path) override;

 private:
  /// Finds the file that a replacement of `path` writes: never a device but NUL.
  FoundPath resolveTarget(const std::string& path, const FileName& file, NameLookup lookup);

  PathResolver resolver_;
  std::chrono::milliseconds holderPatience_;
};

}  // namespace tobulletin
