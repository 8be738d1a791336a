#pragma once

#include "input/player_file.h"
#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/print_channel.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// The job's central step. In the player directory, reads each listed player's data
/// file into the table in listing order, offers the player to the top ten, and prints its
/// progress line; then returns to the start directory. A failure ends the loop at the player it
/// belongs to, before that player's progress line.
void readPlayers(FileSystem& files, PlayerTable& table, TopTenTable& topTen,
                 PrintChannel& progress);

}  // namespace tobulletin
