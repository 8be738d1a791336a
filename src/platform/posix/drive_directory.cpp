/*
 * Opens the directory given for a drive letter only to learn whether it can be opened, and fails
 * with the system's reason if not; the handle closes on return.
 */
#include "platform/posix/drive_directory.h"

#include <fcntl.h>

#include <cerrno>

#include "base/run_failure.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/linux_only.h"

namespace tobulletin {

void requireDriveDirectory(char letter, const std::string& directory) {
  const FileDescriptor opened(open(directory.c_str(), linuxOnly::kDirectoryHandle));
  if (!opened.valid())
    failWithSystemError("cannot open directory",
                        directory + " of drive " + letter + ":, given with --drive", errno);
}

}  // namespace tobulletin
