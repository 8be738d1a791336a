#pragma once

#include <optional>
#include <string>

#include "input/excluded_players.h"
#include "model/player_table.h"

namespace tobulletin {

/// The warning for a board that gave the run no player to read, whose bulletins then rank
/// nobody: a failed mount or a wrong copy looks just so, and a run that stayed silent would be
/// mailed by nobody. Nothing for a board with a player.
std::optional<std::string> emptyBoardWarning(const PlayerTable& table,
                                             const ExcludedPlayers& excluded);

}  // namespace tobulletin
