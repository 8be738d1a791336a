#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobulletin {

/// The stem of a player data file from one field of the board's own dir format: columns 1 to 8
/// without their trailing blanks, when columns 10 to 12 hold exactly "DAT"; nothing for any
/// other field. It lies within `field`.
std::optional<std::string_view> dosEntryStemOf(std::string_view field);

/// Reads the player files that a listing names, field by field, in each format a command
/// interpreter's dir writes: the board's own ("KESTREL  DAT       896 12-25-26  12:00a"),
/// cmd.exe's ("12/25/2026  12:00 AM               896 KESTREL.DAT", the time on either clock)
/// and the bare names of "dir /b". Of a long name only an 8.3 one gives a player, in capitals,
/// as the board's own listing shows it.
class ListingFormats {
 public:
  /// The stem of the player file that `field` names or completes; nothing for any other field.
  std::optional<std::string> stemOf(std::string_view field);
  /// True when a field ended in a .DAT name that no format here read: a listing in a format
  /// not understood, whose players would otherwise be lost unseen.
  bool metUnreadPlayerFile() const { return metUnreadPlayerFile_; }

 private:
  std::optional<std::string> stemOfWholeField(std::string_view field);

  // A cmd.exe entry whose size's thousands commas split it into fields: the part read so far.
  std::string cutEntry_;
  bool metUnreadPlayerFile_ = false;
};

}  // namespace tobulletin
