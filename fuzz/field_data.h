#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin::fuzzing {

/// The bytes a field reader can hand out of a file: those before its first Ctrl-Z, without the
/// zero bytes, which no field ever collects.
inline std::string readableData(std::string_view file) {
  std::string data(file.substr(0, file.find('\x1a')));
  data.erase(std::remove(data.begin(), data.end(), '\0'), data.end());
  return data;
}

/// True when each of `pieces` stands in `data` after the one before it, without overlapping:
/// the reader takes every field from the bytes that follow the last one.
inline bool standInOrder(std::string_view data, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    const std::size_t at = data.find(piece, from);
    if (at == std::string_view::npos) return false;
    from = at + piece.size();
  }
  return true;
}

}  // namespace tobulletin::fuzzing
