#pragma once

#include <cstddef>
#include <cstdint>

#include "output/print_channel.h"

namespace tobulletin {

/// "Processing User Number <n> with <experience> experience." as one print line.
void printProgressLine(PrintChannel& console, std::size_t playerNumber, std::int16_t experience);

}  // namespace tobulletin
