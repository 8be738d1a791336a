#include "run/player_loop.h"

#include <string>

#include "input/player_file.h"
#include "output/progress_line.h"
#include "ranking/top_ten.h"

namespace tobulletin {

void readPlayers(FileSystem& files, PlayerTable& table, TopTenTable& topTen,
                 PrintChannel& progress) {
  files.changeDirectory(std::string(kPlayerDirectory));
  for (std::size_t n = 1; n <= table.playerCount(); ++n) {
    Player& player = table.players[n];
    readPlayerRecord(openPlayerFile(files, player).get(), player);
    offerPlayer(topTen, n, player.experience);
    printProgressLine(progress, n, player.experience);
  }
  files.returnToStart();
}

}  // namespace tobulletin
