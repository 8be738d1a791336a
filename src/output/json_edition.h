#pragma once

#include <string>

#include "model/player_table.h"
#include "model/top_ten_table.h"

namespace tobulletin {

/// The version of the JSON edition's layout; it changes only when a field's meaning does.
inline constexpr int kJsonFormat = 1;

/// The top ten for scripts as one JSON object in UTF-8: "format", "game", "players" (every
/// player read), "ranked" (those of them with experience to rank) and "topTen", the ranks that hold
/// a player in rank order, each with "rank", "name", "level", "experience", "gold" and "file", the
/// player file's stem as listed. The same board gives the same bytes.
std::string jsonEdition(const PlayerTable& table, const TopTenTable& topTen);

}  // namespace tobulletin
