#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// A path as the board writes it, with '\' between directories, in the form POSIX takes.
/// Drive letters are left as they are.
inline std::string hostPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

/// `name` after `directory`, with one '/' between them.
inline std::string joinPath(std::string_view directory, std::string_view name) {
  std::string joined;
  joined.reserve(directory.size() + 1 + name.size());
  joined += directory;
  if (!directory.empty() && directory.back() != '/') joined += '/';
  joined += name;
  return joined;
}

/// The names of `path` between its '/'s, in order: empty names and "." say nothing and are left
/// out, ".." stays. They lie within `path`.
inline std::vector<std::string_view> pathNames(std::string_view path) {
  std::vector<std::string_view> names;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    start = end + 1;
    if (!name.empty() && name != ".") names.push_back(name);
  }
  return names;
}

}  // namespace tobulletin
