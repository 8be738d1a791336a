#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tobulletin {

// The names of the files a replacement makes beside its target, on every system: short, so
// that a target of the longest name the file system takes can still be replaced, and of one
// fixed pattern, so that a later run knows what an earlier one left.

/// How many random characters a temporary name holds.
inline constexpr std::size_t kTemporaryRandomLength = 6;

/// ".tobulletin." and one of [0-9A-Za-z] for each byte of `random`.
std::string temporaryNameFrom(std::span<const unsigned char, kTemporaryRandomLength> random);

/// True for the names that temporaryNameFrom gives.
bool isTemporaryName(std::string_view name);

}  // namespace tobulletin
