// The ranking over any experience values, two bytes each (signed, little-endian) for players
// 1, 2, ...: the table keeps its order after every offer and ends as a stable sort would leave it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "fuzz_check.h"
#include "ranking/top_ten.h"
#include "signed_word.h"

namespace {

using tobulletin::TopTenEntry;
using tobulletin::TopTenTable;

/// What must hold after every offer; `experience[n]` is player n's, index 0 unused.
void checkRanks(const TopTenTable& table, const std::vector<std::int16_t>& experience) {
  std::set<std::size_t> ranked;
  bool filled = true;  // no empty rank seen yet
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    const TopTenEntry& entry = table[rank];
    if (entry.playerIndex == 0) {
      FUZZ_CHECK(entry.bestExperience == 0);
      filled = false;
      continue;
    }
    FUZZ_CHECK(filled);
    FUZZ_CHECK(entry.playerIndex < experience.size());
    FUZZ_CHECK(entry.bestExperience > 0);
    FUZZ_CHECK(entry.bestExperience == experience[entry.playerIndex]);
    FUZZ_CHECK(rank == 0 || entry.bestExperience <= table[rank - 1].bestExperience);
    FUZZ_CHECK(ranked.insert(entry.playerIndex).second);
  }
}

/// The ten best players with experience above 0, earlier players first among equals.
TopTenTable sortedRanks(const std::vector<std::int16_t>& experience) {
  std::vector<std::size_t> players;
  for (std::size_t n = 1; n < experience.size(); ++n)
    if (experience[n] > 0) players.push_back(n);
  std::stable_sort(players.begin(), players.end(),
                   [&](std::size_t a, std::size_t b) { return experience[a] > experience[b]; });
  TopTenTable table{};
  for (std::size_t rank = 0; rank < std::min(players.size(), table.size()); ++rank)
    table[rank] = TopTenEntry{experience[players[rank]], players[rank]};
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::vector<std::int16_t> experience{0};
  TopTenTable table{};
  for (std::size_t at = 0; at + 1 < size; at += 2) {
    const std::int16_t value = tobulletin::fuzzing::signedWord(bytes[at], bytes[at + 1]);
    experience.push_back(value);
    tobulletin::offerPlayer(table, experience.size() - 1, value);
    checkRanks(table, experience);
  }
  const TopTenTable expected = sortedRanks(experience);
  for (std::size_t rank = 0; rank < table.size(); ++rank) {
    FUZZ_CHECK(table[rank].playerIndex == expected[rank].playerIndex);
    FUZZ_CHECK(table[rank].bestExperience == expected[rank].bestExperience);
  }
  return 0;
}
