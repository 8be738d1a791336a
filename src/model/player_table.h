#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "base/dos_name.h"
#include "model/short_text.h"

namespace tobulletin {

/// The width of a player's name as the bulletins show it: longer names are cut to it, shorter
/// ones filled with blanks, so the columns after the name line up.
constexpr std::size_t kDisplayNameWidth = 17;

/// One player of the board: the stem of its data file as the listing names it, and what its
/// data file holds. The empty player (index 0) has an empty name and zeros.
struct Player {
  ShortText<kDosStemWidth> fileStem;
  ShortText<kDisplayNameWidth> displayName;
  std::int16_t experience = 0;
  std::int16_t level = 0;
  std::int16_t gold = 0;
};

static_assert(sizeof(Player) == 34, "a player takes 34 bytes of the table");

/// Every player in listing order from index 1; index 0 is the empty player that an empty rank
/// shows. The table grows with the board: there is no fixed number of players. It grows in
/// blocks rather than by copying itself into twice the space, so a player costs its 34 bytes
/// and no more at any size.
struct PlayerTable {
  std::deque<Player> players{Player{}};

  std::size_t playerCount() const { return players.size() - 1; }
};

}  // namespace tobulletin
