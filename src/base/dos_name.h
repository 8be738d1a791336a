#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobulletin {

/// A file name in the 8.3 form of the board's system, in capitals.
struct DosName {
  std::string stem;       // 1 to 8 characters
  std::string extension;  // 0 to 3 characters

  friend bool operator==(const DosName&, const DosName&) = default;
};

/// The 8.3 form of a host file name, or nothing when the board's system could not hold it: a
/// stem of 1 to 8 characters, an optional dot and extension of 1 to 3, and no byte that system
/// never allowed in a name. Only ASCII letters are made capitals.
std::optional<DosName> dosNameOf(std::string_view hostName);

}  // namespace tobulletin
