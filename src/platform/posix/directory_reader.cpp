/*
 * Reads a directory's names through a descriptor opened here on "." relative to the caller's, so
 * the caller's own stays untouched. The errno of a failed open or read is kept for requireListed.
 */
#include "platform/posix/directory_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_failure.h"

namespace tobulletin {

DirectoryReader::DirectoryReader(int directory) {
  const int listed = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    error_ = errno;
    return;
  }
  dir_.reset(fdopendir(listed));
  if (!dir_) {
    // Saved before close, which may set errno itself.
    error_ = errno;
    close(listed);
  }
}

std::optional<std::string_view> DirectoryReader::next() {
  if (!dir_) return std::nullopt;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = readdir(dir_.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") return name;
  }
  error_ = errno;
  return std::nullopt;
}

void DirectoryReader::requireListed(const FileName& directory) const {
  if (error_ != 0) failWithSystemError("cannot list", directory.described(), error_);
}

int DirectoryReader::descriptor() const {
  return dir_ ? dirfd(dir_.get()) : -1;
}

}  // namespace tobulletin
