/*
 * Keeps the excluded stems and marks those that the listing turns up, so leftOutAny and the
 * matched flags are complete only after the whole listing has gone through leavesOut.
 */
#include "input/excluded_players.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace tobulletin {

ExcludedPlayers::ExcludedPlayers(const std::vector<std::string>& stems) {
  for (const std::string& stem : stems) exclusions_.push_back({stem});
}

bool ExcludedPlayers::leavesOut(std::string_view fileStem) {
  bool left = false;
  // The loop goes on after a match: "TestChar" and "testchar" are separate entries, and both must
  // be marked.
  for (Exclusion& exclusion : exclusions_) {
    if (!equalIgnoringAsciiCase(exclusion.stem, fileStem)) continue;
    exclusion.matched = true;
    left = true;
  }
  return left;
}

bool ExcludedPlayers::leftOutAny() const {
  return std::any_of(exclusions_.begin(), exclusions_.end(),
                     [](const Exclusion& exclusion) { return exclusion.matched; });
}

std::string_view excludedStemOf(std::string_view value) {
  constexpr std::string_view kExtension = ".DAT";
  if (!endsWithIgnoringAsciiCase(value, kExtension)) return value;
  return value.substr(0, value.size() - kExtension.size());
}

}  // namespace tobulletin
