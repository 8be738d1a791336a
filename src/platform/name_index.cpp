/*
 * Sorts names once by their upper-case form and finds them by binary search. The constructor and
 * find have to use the same foldedLess, or the search would miss names that are there.
 */
#include "platform/name_index.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace tobulletin {
namespace {

bool foldedLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned, so that bytes above 127 sort after ASCII whether or not char is
    // signed.
    return static_cast<unsigned char>(asciiUpper(x)) < static_cast<unsigned char>(asciiUpper(y));
  });
}

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiUpper(x) == asciiUpper(y);
         });
}

NameIndex::NameIndex(std::vector<std::string> names) : names_(std::move(names)) {
  std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
    if (foldedLess(a, b)) return true;
    if (foldedLess(b, a)) return false;
    return a < b;
  });
}

// Names that differ only in case stand side by side, and lower_bound lands on the first. With
// TOP.ANS and top.ans listed, "top.ans" gives itself and "Top.ans" gives TOP.ANS. The view points
// into names_, so it must not outlive the index.
std::optional<std::string_view> NameIndex::find(std::string_view wanted) const {
  const auto first = std::lower_bound(
      names_.begin(), names_.end(), wanted,
      [](const std::string& name, std::string_view key) { return foldedLess(name, key); });
  if (first == names_.end() || !equalIgnoringAsciiCase(*first, wanted)) return std::nullopt;
  for (auto name = first; name != names_.end() && equalIgnoringAsciiCase(*name, wanted); ++name)
    if (*name == wanted) return std::string_view(*name);
  return std::string_view(*first);
}

}  // namespace tobulletin
