#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace tobulletin {

/// Player data files are 128-byte records; these hold what the bulletins show.
enum class PlayerRecord : std::uint32_t { name = 1, experience = 5, level = 6, gold = 7 };

/// The length-prefixed text at the start of `record`: 0 to 126 bytes, byte for byte. Bytes past
/// the end of the file read as zero. A length above 126 does not fit the record: RunFailure,
/// naming the player file `path`.
std::string readStringRecord(PositionedFile& file, PlayerRecord record, std::string_view path);

/// The signed 16-bit little-endian number at the start of `record`; past the end it is 0.
std::int16_t readIntegerRecord(PositionedFile& file, PlayerRecord record);

/// `name` cut or filled with blanks to exactly 17 bytes.
std::string normaliseName(std::string_view name);

}  // namespace tobulletin
