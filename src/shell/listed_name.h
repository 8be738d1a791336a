#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/dos_name.h"

namespace tobulletin {

/// A host name that has an 8.3 form, packed into 13 bytes so that a listing of half a million
/// players sorts in a few megabytes: the stem and the extension in capitals, each filled with
/// NULs to its width, then which of its letters the host name has in small letters, one bit a
/// column, the first column highest. Comparing the bytes as unsigned orders by stem, then
/// extension, then the host name's own bytes, since a capital sorts before its small letter.
class ListedName {
 public:
  ListedName(const DosName& name, std::string_view hostName);

  /// The 8.3 form of the name.
  DosName dosName() const;
  /// The name as the host keeps it.
  std::string hostName() const;
  bool sameDosName(const ListedName& other) const;

  friend auto operator<=>(const ListedName&, const ListedName&) = default;

 private:
  static constexpr std::size_t kStemWidth = kDosStemWidth;
  static constexpr std::size_t kNameWidth = kDosNameWidth;

  std::array<unsigned char, kNameWidth + 2> bytes_{};
};

}  // namespace tobulletin
