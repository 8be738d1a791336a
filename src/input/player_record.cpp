#include "input/player_record.h"

#include <array>

#include "model/player_table.h"
#include "platform/run_failure.h"

namespace tobulletin {
namespace {

constexpr std::uint64_t kRecordLength = 128;
constexpr std::size_t kLongestName = kRecordLength - 2;

std::uint64_t offsetOf(PlayerRecord record) {
  return (static_cast<std::uint64_t>(record) - 1) * kRecordLength;
}

/// Reads `size` bytes at `offset`; what lies past the end of the file stays zero.
void readPadded(PositionedFile& file, std::uint64_t offset, char* bytes, std::size_t size) {
  const std::size_t got = file.readAt(offset, bytes, size);
  std::fill(bytes + got, bytes + size, '\0');
}

std::uint16_t readWord(PositionedFile& file, std::uint64_t offset) {
  std::array<char, 2> bytes{};
  readPadded(file, offset, bytes.data(), bytes.size());
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                    static_cast<unsigned char>(bytes[1]) << 8);
}

}  // namespace

std::string readStringRecord(PositionedFile& file, PlayerRecord record, std::string_view path) {
  const std::uint16_t length = readWord(file, offsetOf(record));
  if (length > kLongestName)
    throw RunFailure("name length " + std::to_string(length) +
                     " does not fit a record in player file " + std::string(path));
  std::string text(length, '\0');
  if (length > 0) readPadded(file, offsetOf(record) + 2, text.data(), length);
  return text;
}

std::int16_t readIntegerRecord(PositionedFile& file, PlayerRecord record) {
  return static_cast<std::int16_t>(readWord(file, offsetOf(record)));
}

std::string normaliseName(std::string_view name) {
  std::string normal(name.substr(0, kNameWidth));
  normal.resize(kNameWidth, ' ');
  return normal;
}

}  // namespace tobulletin
