#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "model/player_table.h"
#include "model/top_ten_table.h"

namespace tobulletin::fuzzing {

/// A read and ranked board as the writers take it.
struct FuzzedBoard {
  PlayerTable table;
  TopTenTable topTen{};
};

/// Up to twenty players with names and file stems of any bytes and any numbers, and any player
/// at any rank.
inline FuzzedBoard fuzzedBoard(FuzzedDataProvider& data) {
  FuzzedBoard board;
  const auto players = data.ConsumeIntegralInRange<std::size_t>(0, 2 * kRankCount);
  for (std::size_t n = 1; n <= players; ++n) {
    Player& player = board.table.players.emplace_back();
    player.displayName =
        ShortText<kDisplayNameWidth>::from(data.ConsumeRandomLengthString(kDisplayNameWidth));
    player.fileStem = ShortText<kDosStemWidth>::from(data.ConsumeRandomLengthString(kDosStemWidth));
    player.level = data.ConsumeIntegral<std::int16_t>();
    player.experience = data.ConsumeIntegral<std::int16_t>();
    player.gold = data.ConsumeIntegral<std::int16_t>();
  }
  for (auto& entry : board.topTen) {
    entry.playerIndex = data.ConsumeIntegralInRange<std::size_t>(0, players);
    entry.bestExperience = data.ConsumeIntegral<std::int16_t>();
  }
  return board;
}

}  // namespace tobulletin::fuzzing
