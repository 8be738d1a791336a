#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/dir_listing.h"

namespace tobulletin {

/// Every name in `directory` but "." and "..", with what stat tells of it (following symbolic
/// links; a name whose target is gone is left out) and its time of last change in local time.
/// Nothing when there is no such directory; throws RunFailure when it cannot be read.
std::optional<std::vector<DirEntry>> readDirectory(const std::string& directory);

/// The bytes an unprivileged user may still write on the file system that holds `path`; 0 when
/// the system cannot tell.
std::uint64_t bytesFreeOn(const std::string& path);

/// `directory` as an absolute path in the board's form, "C:\home\bbs\users", with '_' in place
/// of every comma, quote and control character, which no DOS path holds.
std::string shownDirectory(const std::string& directory);

}  // namespace tobulletin
