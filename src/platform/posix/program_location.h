#pragma once

#include <string>

namespace tobulletin {

/// Where tobulletin-shell, the listing helper, is, always as an absolute path: beside the
/// running program in the build tree, or where the install put it, found from the running
/// program's own path; where that cannot be read, the installed path that the build fixed.
std::string listingHelperPath();

}  // namespace tobulletin
