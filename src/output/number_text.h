#pragma once

#include <cstddef>
#include <cstdint>

#include "model/short_text.h"

namespace tobulletin {

/// The longest number text: a sign, the 19 digits of the largest 64-bit magnitude, a blank.
inline constexpr std::size_t kLongestNumberText = 21;

/// A number as the print rules write it: the sign (a blank or '-'), the digits, one blank.
ShortText<kLongestNumberText> numberText(std::int64_t value);

}  // namespace tobulletin
