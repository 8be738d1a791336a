#pragma once

#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/print_channel.h"

namespace tobulletin {

/// Either bulletin writer: prints the whole bulletin of the read and ranked board.
using BulletinWriter = void (*)(PrintChannel& bulletin, const PlayerTable& table,
                                const TopTenTable& topTen);

}  // namespace tobulletin
