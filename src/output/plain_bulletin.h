#pragma once

#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/print_channel.h"

namespace tobulletin {

/// The top ten as plain text for callers whose terminals show no colour: 13 print lines.
void writePlainBulletin(PrintChannel& bulletin, const PlayerTable& table,
                        const TopTenTable& topTen);

}  // namespace tobulletin
