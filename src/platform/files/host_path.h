#pragma once

#include <algorithm>
#include <string>

namespace tobulletin {

/// A path as the board writes it, with '\' between directories, in the form POSIX takes.
/// Drive letters are left as they are.
inline std::string hostPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace tobulletin
