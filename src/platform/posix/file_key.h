#pragma once

#include <sys/stat.h>

#include "platform/files/file_system.h"

namespace tobulletin {

/// The identity of the file of `status`.
inline FileKey keyOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

}  // namespace tobulletin
