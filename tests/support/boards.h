#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/player_table.h"
#include "model/top_ten_table.h"
#include "output/bulletin_writer.h"

namespace tobulletin::testing {

struct PlayerData {
  std::string name;  // as stored, up to 126 bytes
  std::int16_t experience;
  std::int16_t level;
  std::int16_t gold;
};

/// The bytes of a player data file holding `player`.
std::string playerFile(const PlayerData& player);

/// The line of a directory listing that names `stem`.DAT.
std::string listingEntry(std::string stem);

/// A read board: the table with each player's name made 17 bytes, and its top ten.
struct RankedBoard {
  PlayerTable table;
  TopTenTable topTen{};
};
RankedBoard rankedBoard(const std::vector<PlayerData>& players);

/// The bytes that `write` prints for a board of `players`, read and ranked.
std::string bulletinOf(BulletinWriter write, const std::vector<PlayerData>& players);

}  // namespace tobulletin::testing
