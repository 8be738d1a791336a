#pragma once

#include <string>
#include <vector>

namespace tobulletin {

/// The process's environment, "NAME=value" entries in their order.
std::vector<std::string> environmentEntries();

}  // namespace tobulletin
