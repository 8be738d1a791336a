#pragma once

#include <vector>

#include "input/excluded_players.h"
#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "platform/terminal/console.h"
#include "run/output_plan.h"

namespace tobulletin {

/// Throws RunFailure, as the run would when it came to write, for the first output that could
/// not be made in its directory (or, for a device, written where it is).
void requireWritableOutputs(const std::vector<PlannedOutput>& outputs);

/// What a run would do, for the sysop who checks a board: one line for each file it would write
/// (the path as written, where that lies on the host, and whether it would be replaced or
/// created), one for each of the `excluded` stems (whether the listing named a player file of
/// it), then the top ten as the plain bulletin shows it; for a Linux terminal, all in UTF-8 and
/// every line ended by LF.
void printCheckReport(Console& console, const std::vector<PlannedOutput>& outputs,
                      const ExcludedPlayers& excluded, const PlayerTable& table,
                      const TopTenTable& topTen);

}  // namespace tobulletin
