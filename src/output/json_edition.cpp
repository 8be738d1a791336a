#include "output/json_edition.h"

#include <nlohmann/json.hpp>

#include "base/cp437.h"
#include "model/ranked_players.h"
#include "output/edition_name.h"

namespace tobulletin {
namespace {

// Keys in the order they are written, so that the file reads as documented.
using Json = nlohmann::ordered_json;

Json rankEntry(std::size_t rank, const Player& player) {
  return {{"rank", rank},
          {"name", editionName(player.displayName.view())},
          {"level", player.level},
          {"experience", player.experience},
          {"gold", player.gold},
          // A stem is text of the board's character set like a name; as UTF-8 it stays valid
          // JSON whatever bytes the listing gave.
          {"file", cp437ToUtf8(player.fileStem.view())}};
}

}  // namespace

std::string jsonEdition(const PlayerTable& table, const TopTenTable& topTen) {
  Json ranks = Json::array();
  for (std::size_t rank = 1; rank <= kRankCount; ++rank) {
    const std::size_t index = topTen[rank - 1].playerIndex;
    if (index != 0) ranks.push_back(rankEntry(rank, table.players[index]));
  }
  const Json edition = {{"format", kJsonFormat},
                        {"game", "Threx & Olvane"},
                        {"players", table.playerCount()},
                        {"ranked", rankedPlayerCount(table)},
                        {"topTen", std::move(ranks)}};
  return edition.dump(2) + "\n";
}

}  // namespace tobulletin
