#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/print_channel.h"
#include "platform/files/directory_lister.h"
#include "shell/listed_name.h"
#include "shell/name_pattern.h"

namespace tobulletin {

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
