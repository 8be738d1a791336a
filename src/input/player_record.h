#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/player_table.h"
#include "model/short_text.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// Player data files are 128-byte records; these hold what the bulletins show.
enum class PlayerRecord : std::uint32_t { name = 1, experience = 5, level = 6, gold = 7 };

/// The bytes of a player file that the bulletins need, from its start up to and including the
/// gold field, taken in one read. Bytes past the end of the file read as zero, and so does
/// every byte of the empty prefix, which stands for a player file that has gone.
class RecordPrefix {
 public:
  static constexpr std::size_t kLength = 770;

  RecordPrefix() = default;

  /// Holds the prefix of `file` in place of what it held.
  void readFrom(PositionedFile& file);
  /// As readFrom, if the bytes are in memory; false, and nothing read, when the read would wait
  /// for the disk.
  bool readFromMemory(PositionedFile& file);

  /// The two bytes at the start of `record` as a little-endian word.
  std::uint16_t wordAt(PlayerRecord record) const;
  /// `size` bytes from the third byte of `record` on; the caller keeps within the prefix.
  std::string_view textAt(PlayerRecord record, std::size_t size) const;

 private:
  void zeroFrom(std::size_t read);

  std::array<char, kLength> bytes_{};
};

/// The length-prefixed text at the start of `record`: 0 to 126 bytes of `prefix`, byte for byte.
/// A length above 126 does not fit the record: RunFailure, naming the player file `path`.
std::string_view readStringRecord(const RecordPrefix& prefix, PlayerRecord record,
                                  std::string_view path);

/// The signed 16-bit little-endian number at the start of `record`; past the end it is 0.
std::int16_t readIntegerRecord(const RecordPrefix& prefix, PlayerRecord record);

/// `name` cut or filled with blanks to exactly kDisplayNameWidth bytes.
ShortText<kDisplayNameWidth> normaliseName(std::string_view name);

}  // namespace tobulletin
