/*
 * Matches 8.3 names by widening each half of a pattern once, at construction, into a fixed-width
 * template that is then compared column by column.
 */
#include "shell/name_pattern.h"

#include "base/ascii_case.h"

namespace tobulletin {
namespace {

/// One part of the pattern as a template of `width` characters, each a capital or '?'.
std::string partTemplate(std::string_view part, std::size_t width) {
  std::string result = asciiUpper(part.substr(0, width));
  const std::size_t star = result.find('*');
  if (star != std::string::npos) result.resize(star);
  result.resize(width, star != std::string::npos ? '?' : ' ');
  return result;
}

bool matchesPart(const std::string& pattern, const std::string& part) {
  std::string filled = part;
  filled.resize(pattern.size(), ' ');
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != filled[i]) return false;
  }
  return true;
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern) {
  if (pattern.empty()) pattern = "*.*";
  const std::size_t dot = pattern.find('.');
  stem_ = partTemplate(pattern.substr(0, dot), kDosStemWidth);
  // Without a dot, "users" takes any extension, while "users." leaves an empty part, filled with
  // blanks, and so matches only a name without extension.
  extension_ = partTemplate(dot == std::string_view::npos ? "*" : pattern.substr(dot + 1),
                            kDosExtensionWidth);
}

bool NamePattern::matches(const DosName& name) const {
  return matchesPart(stem_, name.stem) && matchesPart(extension_, name.extension);
}

bool hasWildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

}  // namespace tobulletin
