#pragma once

#include <string>
#include <string_view>

#include "base/dos_name.h"

namespace tobulletin {

/// A dir pattern such as "*.dat", matched against 8.3 names without regard to case. As on the
/// board's system, stem and extension are matched apart, each filled with blanks to its width:
/// '?' matches any one character or the filling, '*' matches the rest of its part (characters
/// after it in that part are ignored), a pattern without a dot matches every extension, and an
/// empty pattern matches everything.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);

  bool matches(const DosName& name) const;

 private:
  std::string stem_;       // 8 capitals or '?'
  std::string extension_;  // 3 capitals or '?'
};

/// True when `pattern` holds a '*' or a '?', so that it cannot name one directory.
bool hasWildcard(std::string_view pattern);

}  // namespace tobulletin
