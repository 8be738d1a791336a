/*
 * Keeps the start of a player file in a fixed buffer and decodes fields from it by record number.
 * Both ways of reading end in zeroFrom, so the buffer can be reused for the next file without
 * showing bytes of the last one.
 */
#include "input/player_record.h"

#include <algorithm>
#include <optional>

#include "base/file_name.h"
#include "base/run_failure.h"

namespace tobulletin {
namespace {

constexpr std::size_t kRecordLength = 128;
constexpr std::size_t kLongestName = kRecordLength - 2;

// Records count from 1: gold, record 7, starts at 6 * 128 = 768, and its two bytes end the 770.
std::size_t offsetOf(PlayerRecord record) {
  return (static_cast<std::size_t>(record) - 1) * kRecordLength;
}

}  // namespace

void RecordPrefix::readFrom(PositionedFile& file) {
  zeroFrom(file.readAt(0, bytes_.data(), bytes_.size()));
}

bool RecordPrefix::readFromMemory(PositionedFile& file) {
  const std::optional<std::size_t> read = file.readAtIfInMemory(0, bytes_.data(), bytes_.size());
  if (read) zeroFrom(*read);
  return read.has_value();
}

// What lies past the end of the file reads as zero, as the empty prefix does.
void RecordPrefix::zeroFrom(std::size_t read) {
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(read), bytes_.end(), '\0');
}

std::uint16_t RecordPrefix::wordAt(PlayerRecord record) const {
  const std::size_t offset = offsetOf(record);
  // Without the casts to unsigned char, a low byte of 0x80 or more could be sign-extended and
  // overwrite the high one. Bytes 0x2C 0x01 give 0x012C, or 300.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[offset]) |
                                    static_cast<unsigned char>(bytes_[offset + 1]) << 8);
}

std::string_view RecordPrefix::textAt(PlayerRecord record, std::size_t size) const {
  return {bytes_.data() + offsetOf(record) + 2, size};
}

std::string_view readStringRecord(const RecordPrefix& prefix, PlayerRecord record,
                                  std::string_view path) {
  const std::uint16_t length = prefix.wordAt(record);
  if (length > kLongestName)
    throw RunFailure("name length " + std::to_string(length) + " does not fit a record in " +
                     FileName("player file", std::string(path)).described());
  // The view points into the prefix, so it must be copied before the next read refills the buffer;
  // normaliseName does so.
  return prefix.textAt(record, length);
}

std::int16_t readIntegerRecord(const RecordPrefix& prefix, PlayerRecord record) {
  // Words from 0x8000 up come out negative: 0xFFFF is -1.
  return static_cast<std::int16_t>(prefix.wordAt(record));
}

ShortText<kDisplayNameWidth> normaliseName(std::string_view name) {
  ShortText<kDisplayNameWidth> normal = ShortText<kDisplayNameWidth>::from(name);
  std::fill(normal.bytes.begin() + normal.length, normal.bytes.end(), ' ');
  normal.length = kDisplayNameWidth;
  return normal;
}

}  // namespace tobulletin
