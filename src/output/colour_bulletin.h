#pragma once

#include <string_view>

#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/print_channel.h"

namespace tobulletin {

/// One line naming this program on the last row of the colour bulletin, from column 22.
inline constexpr std::string_view creditNotice =
    "tobulletin " TOBULLETIN_VERSION ", the nightly top ten of Threx & Olvane";
static_assert(creditNotice.size() <= 59, "the credit line must end by column 80");

/// The top ten as a screen for a caller's 80-column ANSI terminal: 15 print lines, every text
/// placed by its own cursor position and painted in its own colour.
void writeColourBulletin(PrintChannel& bulletin, const PlayerTable& table,
                         const TopTenTable& topTen);

}  // namespace tobulletin
