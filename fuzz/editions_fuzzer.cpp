// Both editions over any table: names and file stems of any bytes, any numbers, any player at any
// rank. The JSON edition must always be valid JSON that reads back as the board, with each
// name as the bulletins show it; and no name may add markup to the HTML edition.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/cp437.h"
#include "fuzz_check.h"
#include "fuzzed_board.h"
#include "output/edition_name.h"
#include "output/html_edition.h"
#include "output/json_edition.h"

namespace {

using tobulletin::Player;

using Board = tobulletin::fuzzing::FuzzedBoard;

/// The number of tags in a page: every '<' opens one, since a name's '<' is a reference.
std::size_t tagsIn(const std::string& page) {
  return static_cast<std::size_t>(std::count(page.begin(), page.end(), '<'));
}

void checkPage(const Board& board) {
  const std::string page = tobulletin::htmlEdition(board.table, board.topTen);
  Board blank = board;
  for (Player& player : blank.table.players)
    player.displayName = tobulletin::ShortText<tobulletin::kDisplayNameWidth>::from("x");
  FUZZ_CHECK(tagsIn(page) == tagsIn(tobulletin::htmlEdition(blank.table, blank.topTen)));
  FUZZ_CHECK(page.ends_with("</html>\n"));
}

void checkJson(const Board& board) {
  const auto edition = nlohmann::json::parse(tobulletin::jsonEdition(board.table, board.topTen));
  FUZZ_CHECK(edition["format"] == tobulletin::kJsonFormat);
  FUZZ_CHECK(edition["players"] == board.table.playerCount());
  const auto& ranks = edition["topTen"];
  FUZZ_CHECK(edition["ranked"] <= board.table.playerCount());
  std::size_t at = 0;
  for (std::size_t rank = 1; rank <= tobulletin::kRankCount; ++rank) {
    const std::size_t index = board.topTen[rank - 1].playerIndex;
    if (index == 0) continue;
    const Player& player = board.table.players[index];
    FUZZ_CHECK(at < ranks.size());
    const auto& entry = ranks[at++];
    FUZZ_CHECK(entry["rank"] == rank);
    const std::string name = entry["name"];
    FUZZ_CHECK(name == tobulletin::editionName(player.displayName.view()));
    FUZZ_CHECK(std::none_of(name.begin(), name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 32; }));
    FUZZ_CHECK(!name.ends_with(' '));
    FUZZ_CHECK(entry["file"] == tobulletin::cp437ToUtf8(player.fileStem.view()));
    FUZZ_CHECK(entry["level"] == player.level);
    FUZZ_CHECK(entry["experience"] == player.experience);
    FUZZ_CHECK(entry["gold"] == player.gold);
  }
  FUZZ_CHECK(at == ranks.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Board board = tobulletin::fuzzing::fuzzedBoard(data);
  checkPage(board);
  checkJson(board);
  return 0;
}
