#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tobulletin {

/// The widths of a name in the board's system: a stem of up to 8 characters, an extension of up
/// to 3, 11 in all without the dot between them.
inline constexpr std::size_t kDosStemWidth = 8;
inline constexpr std::size_t kDosExtensionWidth = 3;
inline constexpr std::size_t kDosNameWidth = kDosStemWidth + kDosExtensionWidth;

/// Punctuation the board's system reserves and allows in no file name. The dot is not among
/// them, since it parts a name's stem from its extension.
inline constexpr std::string_view kDosReserved = "\"*+,/:;<=>?[\\]|";

inline bool isDosReserved(char c) {
  return kDosReserved.find(c) != std::string_view::npos;
}

/// A file name in the 8.3 form of the board's system, in capitals.
struct DosName {
  std::string stem;       // 1 to kDosStemWidth characters
  std::string extension;  // 0 to kDosExtensionWidth characters

  friend bool operator==(const DosName&, const DosName&) = default;
};

/// The 8.3 form of a host file name, or nothing when the board's system could not hold it: a
/// stem of 1 to 8 characters, an optional dot and extension of 1 to 3, and no byte that system
/// never allowed in a name. Only ASCII letters are made capitals.
std::optional<DosName> dosNameOf(std::string_view hostName);

/// Whether `name` can be a stem of a DOS file name, and so name a player's data file: 1 to 8
/// characters, none of which DOS forbids in a name, and no blank, since a listing pads a stem
/// with blanks.
bool isPlayerStem(std::string_view name);

}  // namespace tobulletin
