/*
 * Overwrites control bytes in a copy of the name, so its length never changes.
 */
#include "output/shown_name.h"

#include <algorithm>

#include "base/shown_bytes.h"

namespace tobulletin {

std::string shownName(std::string_view displayName) {
  std::string shown(displayName);
  std::replace_if(shown.begin(), shown.end(), isControlByte, '?');
  return shown;
}

}  // namespace tobulletin
