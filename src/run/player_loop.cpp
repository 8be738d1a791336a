#include "run/player_loop.h"

#include <algorithm>
#include <string>

#include "input/player_files_ahead.h"
#include "output/progress_line.h"
#include "ranking/top_ten.h"

namespace tobulletin {
namespace {

// How many players' files are opened ahead of their turn. On a cold cache the disk then has
// that many records asked of it at once; warm, a record read without waiting asks nothing more.
constexpr std::size_t kReadAhead = 128;

}  // namespace

void readPlayers(FileSystem& files, PlayerTable& table, TopTenTable& topTen,
                 PrintChannel& progress) {
  files.changeDirectory(std::string(kPlayerDirectory));
  PlayerFilesAhead ahead(files, table, std::min(kReadAhead, files.openFilesToSpare()));
  for (std::size_t n = 1; n <= table.playerCount(); ++n) {
    ahead.readNext();
    offerPlayer(topTen, n, table.players[n].experience);
    printProgressLine(progress, n, table.players[n].experience);
  }
  files.returnToStart();
}

}  // namespace tobulletin
