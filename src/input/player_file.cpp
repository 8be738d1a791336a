/*
 * Opens one player's data file, fills the player's table entry from the file's prefix, and words a
 * read failure so that it says how to get past that file. A file that has gone takes the same path
 * as one that is there: its empty prefix gives a blank name and zeros.
 */
#include "input/player_file.h"

#include <string>

#include "base/ascii_case.h"
#include "base/dos_name.h"
#include "platform/files/host_names.h"

namespace tobulletin {
namespace {

constexpr std::string_view kPlayerKind = "player file";

}  // namespace

std::unique_ptr<PositionedFile> openPlayerFile(FileSystem& files, const Player& player) {
  std::string name = hostNameOf(asciiUpper(player.fileStem.view()));
  name += ".DAT";
  return files.openPositioned(name, kPlayerKind);
}

void readPlayerRecord(const RecordPrefix& prefix, std::string_view path, Player& player) {
  // The empty prefix has a name length of 0, which fits, so only a file found is ever named.
  player.displayName = normaliseName(readStringRecord(prefix, PlayerRecord::name, path));
  player.experience = readIntegerRecord(prefix, PlayerRecord::experience);
  player.level = readIntegerRecord(prefix, PlayerRecord::level);
  player.gold = readIntegerRecord(prefix, PlayerRecord::gold);
}

RunFailure unreadablePlayerFile(const RunFailure& failure, const Player& player) {
  std::string cause = failure.what();
  cause += "; move it out of ";
  cause += kPlayerDirectory;
  // A stem that isPlayerStem refuses gets only the advice to move the file.
  if (const std::string_view stem = player.fileStem.view(); isPlayerStem(stem))
    cause += ", or give --exclude=" + std::string(stem);
  return RunFailure(cause);
}

}  // namespace tobulletin
