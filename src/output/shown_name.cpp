#include "output/shown_name.h"

#include <algorithm>

namespace tobulletin {

std::string shownName(std::string_view displayName) {
  std::string shown(displayName);
  std::replace_if(
      shown.begin(), shown.end(),
      [](char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7f'; }, '?');
  return shown;
}

}  // namespace tobulletin
