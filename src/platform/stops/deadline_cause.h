#pragma once

#include <chrono>
#include <string>

namespace tobulletin {

/// The cause of a run that did not end within `limit`; it names the option that sets it.
std::string deadlineCause(std::chrono::seconds limit);

}  // namespace tobulletin
