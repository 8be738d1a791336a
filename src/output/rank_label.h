#pragma once

#include <cstddef>
#include <string>

namespace tobulletin {

/// The three-character label of a rank: "1. " to "9. ", and "10." without a blank.
std::string rankLabel(std::size_t rank);

}  // namespace tobulletin
