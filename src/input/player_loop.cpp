#include "input/player_loop.h"

#include "base/ascii_case.h"
#include "input/player_record.h"
#include "output/progress_line.h"

namespace tobulletin {
namespace {

constexpr std::string_view kPlayerKind = "player file";

}  // namespace

void processPlayer(std::size_t n, FileSystem& files, PlayerTable& table, TopTenTable& topTen,
                   PrintChannel& console, const ExcludedPlayers& excluded) {
  Player& player = table.players[n];
  const std::string path = asciiUpper(player.fileStem.view()) + ".DAT";
  // One read takes all the file holds for the bulletins; a file that has gone reads as empty.
  const std::unique_ptr<PositionedFile> file = files.openPositioned(path, kPlayerKind);
  const RecordPrefix prefix = file ? RecordPrefix(*file) : RecordPrefix();

  // A bad name length names the file as it stands on disk.
  player.displayName =
      normaliseName(readStringRecord(prefix, PlayerRecord::name, file ? file->path() : path));
  player.experience = readIntegerRecord(prefix, PlayerRecord::experience);
  offerUnlessExcluded(excluded, table, topTen, n);
  printProgressLine(console, n, player.experience);
  player.level = readIntegerRecord(prefix, PlayerRecord::level);
  player.gold = readIntegerRecord(prefix, PlayerRecord::gold);
}

}  // namespace tobulletin
