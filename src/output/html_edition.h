#pragma once

#include <string>
#include <string_view>

#include "model/player_table.h"
#include "model/top_ten_table.h"

namespace tobulletin {

/// `text` as HTML text or a quoted attribute value: & < > " and ' as character references, so
/// that whatever it holds it never becomes markup.
std::string htmlEscaped(std::string_view text);

/// The top ten as one self-contained web page in UTF-8, in the colour bulletin's palette: a
/// table of the ranks that hold a player, styled inline, with no script and nothing fetched.
/// The same board gives the same bytes.
std::string htmlEdition(const PlayerTable& table, const TopTenTable& topTen);

}  // namespace tobulletin
