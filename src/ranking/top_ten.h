#pragma once

#include <cstddef>
#include <cstdint>

#include "model/top_ten_table.h"

namespace tobulletin {

/// Offers player `playerIndex` with `experience` to the table: it takes the first rank whose
/// best experience it beats strictly, and the ranks below move down one place. So the earlier
/// player keeps the better rank among equals, and experience of 0 or less never enters.
void offerPlayer(TopTenTable& table, std::size_t playerIndex, std::int16_t experience);

}  // namespace tobulletin
