#pragma once

#include <cstddef>

#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/print_channel.h"
#include "platform/files/file_system.h"
#include "ranking/excluded_players.h"

namespace tobulletin {

/// Reads player `n`'s data file, in the current directory, into the table, offers the player
/// to the top ten unless it is `excluded`, and prints its progress line. The file is opened for
/// reading only; one that has gone since the listing reads as an empty file.
void processPlayer(std::size_t n, FileSystem& files, PlayerTable& table, TopTenTable& topTen,
                   PrintChannel& console, const ExcludedPlayers& excluded = {});

}  // namespace tobulletin
