#pragma once

#include <memory>
#include <string>

#include "platform/files/directory_lister.h"
#include "platform/posix/posix_file_system.h"

namespace tobulletin {

/// The listing helper's lister on the machine's file system: each directory read through its
/// descriptor, and its names stat'ed by the PosixFileSystem's link rule.
class PosixDirectoryLister : public DirectoryLister {
 public:
  std::unique_ptr<HostDirectory> openDirectory(const std::string& path) override;
  std::unique_ptr<ReplacementFile> replaceOwnFile(const std::string& path,
                                                  const FileName& file) override;
  std::unique_ptr<ReplacementFile> standardOutput() override;

 private:
  PosixFileSystem files_;
};

}  // namespace tobulletin
