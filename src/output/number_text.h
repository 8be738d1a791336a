#pragma once

#include <cstdint>
#include <string>

namespace tobulletin {

/// A number as the print rules write it: the sign (a blank or '-'), the digits, one blank.
std::string numberText(std::int64_t value);

}  // namespace tobulletin
