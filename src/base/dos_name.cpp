#include "base/dos_name.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/shown_bytes.h"

namespace tobulletin {
namespace {

/// A comma, among the reserved punctuation, would also split the listing line into two fields
/// for the directory scan.
bool isForbidden(char c) {
  return isControlByte(c) || isDosReserved(c);
}

/// A listing pads each part with blanks, so a blank at either end of a part would be lost.
bool fitsPart(std::string_view part, std::size_t limit) {
  return !part.empty() && part.size() <= limit && part.front() != ' ' && part.back() != ' ';
}

}  // namespace

std::optional<DosName> dosNameOf(std::string_view hostName) {
  for (const char c : hostName) {
    if (isForbidden(c)) return std::nullopt;
  }
  const std::size_t dot = hostName.find('.');
  const std::string_view stem = hostName.substr(0, dot);
  if (!fitsPart(stem, kDosStemWidth)) return std::nullopt;
  if (dot == std::string_view::npos) return DosName{asciiUpper(stem), ""};
  // A trailing dot or a second dot has no 8.3 form that leads back to this file.
  const std::string_view extension = hostName.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  if (!fitsPart(extension, kDosExtensionWidth)) return std::nullopt;
  return DosName{asciiUpper(stem), asciiUpper(extension)};
}

bool isPlayerStem(std::string_view name) {
  const auto forbidden = [](char c) { return isForbidden(c) || c == ' ' || c == '.'; };
  return !name.empty() && name.size() <= kDosStemWidth &&
         std::none_of(name.begin(), name.end(), forbidden);
}

}  // namespace tobulletin
