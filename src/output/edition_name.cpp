/*
 * Turns a padded table name into trimmed UTF-8.
 */
#include "output/edition_name.h"

#include "base/cp437.h"
#include "output/shown_name.h"

namespace tobulletin {

std::string editionName(std::string_view displayName) {
  std::string shown = shownName(displayName);
  // For an all-blank name the search gives npos, and npos + 1 wraps to 0, erasing everything.
  shown.erase(shown.find_last_not_of(' ') + 1);
  return cp437ToUtf8(shown);
}

}  // namespace tobulletin
