#include "run/empty_board.h"

#include "base/file_name.h"
#include "input/player_file.h"

namespace tobulletin {

std::optional<std::string> emptyBoardWarning(const PlayerTable& table,
                                             const ExcludedPlayers& excluded) {
  if (table.playerCount() != 0) return std::nullopt;
  const std::string directory =
      FileName("player directory", std::string(kPlayerDirectory)).described();
  // Every file left out is the sysop's own doing, but it leaves the bulletins just as empty.
  if (excluded.leftOutAny())
    return directory +
           " holds no player file but those left out with --exclude, so the bulletins rank nobody";
  return directory +
         " holds no player file (*.DAT), so the bulletins rank nobody: see that the game's "
         "player files are there";
}

}  // namespace tobulletin
