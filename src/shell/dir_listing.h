#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/print_channel.h"
#include "shell/listed_name.h"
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

/// What stat tells of one name of a directory.
struct EntryStatus {
  bool isDirectory = false;
  std::uint64_t size = 0;  // of a file; not shown for a directory
  LocalTime modified;
};

/// A directory as the listing reads it: every name once, then what stat tells of each name it
/// lists, one at a time, so that a board of any size is listed in little memory. Abstract so
/// that the listing can be tested on names held in memory.
class ListedDirectory {
 public:
  virtual ~ListedDirectory() = default;
  /// The next name but "." and ".."; nothing after the last. Valid until the next call.
  virtual std::optional<std::string_view> nextName() = 0;
  /// What stat tells of `name`, following a symbolic link where the run's link rule lets;
  /// nothing when it or its target has gone. Any other failure throws RunFailure naming it.
  virtual std::optional<EntryStatus> statusOf(const std::string& name) = 0;
};

/// Every name of `directory` that has an 8.3 form matching `pattern`, in the order the listing
/// shows them. Read before the listing is written, so that its file never lists itself.
std::vector<ListedName> matchingNames(const NamePattern& pattern, ListedDirectory& directory);

/// Writes what the dir command shows into `out`: the heading naming `shownDirectory`, one line
/// per name of `names`, then the totals and `bytesFree`; "File not found" in place of lines and
/// totals when there is none. Names differing only in case stand for one file there, so the
/// first in byte order that stat still finds in `directory` is listed. Columns 10 to 12 of an
/// entry line hold its extension.
void formatListing(std::string_view shownDirectory, const std::vector<ListedName>& names,
                   ListedDirectory& directory, std::uint64_t bytesFree, PrintChannel& out);

}  // namespace tobulletin
