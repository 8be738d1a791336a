#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "base/run_failure.h"

namespace tobulletin {

int writeEveryByte(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // No byte taken of a write that asked for some: the system cannot take the rest either.
    if (put == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

void writeAll(int fd, std::string_view bytes, const FileName& file) {
  if (const int error = writeEveryByte(fd, bytes); error != 0)
    failWithSystemError("cannot write", file.described(), error);
}

}  // namespace tobulletin
