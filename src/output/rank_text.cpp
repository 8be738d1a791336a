/*
 * Makes a padded rank label and a name free of control bytes.
 */
#include "output/rank_text.h"

#include <algorithm>

namespace tobulletin {

std::string rankLabel(std::size_t rank) {
  const std::string label = std::to_string(rank) + ".";
  return label.size() < 3 ? label + " " : label;
}

std::string shownName(std::string_view displayName) {
  std::string shown(displayName);
  // Without the cast, bytes from 128 up would be negative where char is signed, and so replaced
  // too.
  std::replace_if(
      shown.begin(), shown.end(),
      [](char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7f'; }, '?');
  return shown;
}

}  // namespace tobulletin
