#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

#include "base/run_failure.h"

namespace tobulletin {

void writeAll(int fd, std::string_view bytes, const FileName& file) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      failWithSystemError("cannot write", file.described(), errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace tobulletin
