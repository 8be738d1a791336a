#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/name_pattern.h"

namespace tobulletin {

/// A moment of local time to the minute, as a listing shows it.
struct LocalTime {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
};

/// One name of a directory as the host keeps it.
struct DirEntry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;  // of a file; not shown for a directory
  LocalTime modified;
};

/// What the dir command writes, with CR LF line ends: the heading naming `shownDirectory`, one
/// line per entry of `entries` whose name has an 8.3 form matching `pattern`, sorted by that
/// form, then the totals and `bytesFree`; "File not found" in place of lines and totals when
/// none matches. Names differing only in case stand for one file there, so the first in byte
/// order is listed. Columns 10 to 12 of an entry line hold its extension.
std::string formatListing(std::string_view shownDirectory, const NamePattern& pattern,
                          const std::vector<DirEntry>& entries, std::uint64_t bytesFree);

}  // namespace tobulletin
