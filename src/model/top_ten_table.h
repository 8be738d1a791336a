#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tobulletin {

constexpr std::size_t kRankCount = 10;

/// One rank of the top ten; `playerIndex` 0 means the rank holds no player.
struct TopTenEntry {
  std::int16_t bestExperience = 0;
  std::size_t playerIndex = 0;
};

/// Ranks 1 to 10 at indices 0 to 9.
using TopTenTable = std::array<TopTenEntry, kRankCount>;

}  // namespace tobulletin
