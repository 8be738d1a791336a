#pragma once

#include <string>

namespace tobulletin {

/// Where tobulletin-shell, the listing helper, is: beside the running program in the build
/// tree, or where the install put it.
std::string listingHelperPath();

}  // namespace tobulletin
