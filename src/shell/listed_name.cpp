/*
 * Packs a host name and its 8.3 form into one sortable key and unpacks either again. The
 * constructor lays the capitals in fixed columns and adds a mask of the letters to make small.
 * hostName() starts from dosName() and applies that mask, so both directions must number columns
 * alike.
 */
#include "shell/listed_name.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace tobulletin {
namespace {

constexpr int kFirstColumnBit = 15;

}  // namespace

static_assert(sizeof(ListedName) == 13, "a listed name takes 13 bytes of the sort");

// The host name is the 8.3 form with some letters in small letters, since only ASCII letters
// are made capitals, so the columns of the one are the columns of the other.
ListedName::ListedName(const DosName& name, std::string_view hostName) {
  // DosName parts may be at most 8 and 3 characters long here; the columns they leave keep the
  // NULs of the initializer.
  std::copy(name.stem.begin(), name.stem.end(), bytes_.begin());
  std::copy(name.extension.begin(), name.extension.end(), bytes_.begin() + kStemWidth);
  const std::size_t dot = hostName.find('.');
  unsigned smallLetters = 0;
  for (std::size_t at = 0; at < hostName.size(); ++at) {
    if (at == dot || asciiUpper(hostName[at]) == hostName[at]) continue;
    // The dot takes no column. "Mara.Dat" has its dot at 4, so the last 't', at 7, is column 8 + 7
    // - 4 - 1 = 10 and sets bit 5; the whole mask is 0x7060.
    const std::size_t column = at < dot ? at : kStemWidth + at - dot - 1;
    smallLetters |= 1u << (kFirstColumnBit - column);
  }
  bytes_[kNameWidth] = static_cast<unsigned char>(smallLetters >> 8);
  bytes_[kNameWidth + 1] = static_cast<unsigned char>(smallLetters);
}

DosName ListedName::dosName() const {
  const auto part = [this](std::size_t from, std::size_t width) {
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(from);
    // A part that fills its width has no NUL, and find then returns the end of the columns.
    return std::string(begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(width), 0));
  };
  return {part(0, kStemWidth), part(kStemWidth, kNameWidth - kStemWidth)};
}

std::string ListedName::hostName() const {
  const DosName name = dosName();
  std::string host = name.stem;
  if (!name.extension.empty()) host += '.' + name.extension;
  const unsigned smallLetters = static_cast<unsigned>(bytes_[kNameWidth]) << 8 |
                                static_cast<unsigned>(bytes_[kNameWidth + 1]);
  const std::size_t dot = name.stem.size();
  for (std::size_t at = 0; at < host.size(); ++at) {
    if (at == dot) continue;
    const std::size_t column = at < dot ? at : kStemWidth + at - dot - 1;
    if (smallLetters & 1u << (kFirstColumnBit - column)) host[at] = asciiLower(host[at]);
  }
  return host;
}

bool ListedName::sameDosName(const ListedName& other) const {
  return std::equal(bytes_.begin(), bytes_.begin() + kNameWidth, other.bytes_.begin());
}

}  // namespace tobulletin
