#include "platform/files/name_index.h"

#include <algorithm>

#include "base/ascii_case.h"

namespace tobulletin {
namespace {

bool foldedLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(asciiUpper(x)) < static_cast<unsigned char>(asciiUpper(y));
  });
}

}  // namespace

NameIndex::NameIndex(std::string packedNames) : packed_(std::move(packedNames)) {
  for (std::size_t start = 0; start < packed_.size();) {
    const std::size_t end = packed_.find('\0', start);
    const std::size_t stop = end == std::string::npos ? packed_.size() : end;
    names_.emplace_back(static_cast<std::uint32_t>(start),
                        static_cast<std::uint32_t>(stop - start));
    start = stop + 1;
  }
  const auto view = [this](const auto& name) {
    return std::string_view(packed_).substr(name.first, name.second);
  };
  std::sort(names_.begin(), names_.end(), [&](const auto& a, const auto& b) {
    if (foldedLess(view(a), view(b))) return true;
    if (foldedLess(view(b), view(a))) return false;
    return view(a) < view(b);
  });
}

std::string_view NameIndex::nameAt(std::size_t index) const {
  return std::string_view(packed_).substr(names_[index].first, names_[index].second);
}

std::vector<std::string_view> NameIndex::matches(std::string_view wanted) const {
  std::size_t low = 0;
  std::size_t high = names_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (foldedLess(nameAt(middle), wanted)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  std::vector<std::string_view> found;
  for (std::size_t at = low; at < names_.size() && equalIgnoringAsciiCase(nameAt(at), wanted); ++at)
    found.push_back(nameAt(at));
  return found;
}

}  // namespace tobulletin
