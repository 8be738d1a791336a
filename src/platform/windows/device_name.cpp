/*
 * Tells a device name from a file name by the part before the first dot alone, with blanks at its
 * end cut and its letters capitalized.
 */
#include "platform/windows/device_name.h"

#include <algorithm>
#include <array>

#include "base/ascii_case.h"

namespace tobulletin {

std::optional<std::string> deviceOfName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string upper = asciiUpper(stem);
  constexpr std::array<std::string_view, 4> kNamed = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kNamed.begin(), kNamed.end(), upper) != kNamed.end()) return upper;
  const bool numbered = upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"));
  // "COM9" passes, while "COM0" falls outside the digits and "COM10" has five characters.
  if (numbered && upper[3] >= '1' && upper[3] <= '9') return upper;
  return std::nullopt;
}

}  // namespace tobulletin
