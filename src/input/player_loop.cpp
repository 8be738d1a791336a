#include "input/player_loop.h"

#include <algorithm>

#include "input/player_record.h"
#include "output/progress_line.h"
#include "platform/ascii_case.h"
#include "ranking/top_ten.h"

namespace tobulletin {
namespace {

constexpr std::string_view kPlayerKind = "player file";

/// A file of no bytes at all: what a player file that has gone reads as.
class EmptyFile : public PositionedFile {
 public:
  explicit EmptyFile(std::string path) : path_(std::move(path)) {}
  std::size_t readAt(std::uint64_t, char*, std::size_t) override { return 0; }
  const std::string& path() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace

void processPlayer(std::size_t n, FileSystem& files, PlayerTable& table, TopTenTable& topTen,
                   PrintChannel& console) {
  Player& player = table.players[n];
  std::string path(player.fileStem.view());
  std::transform(path.begin(), path.end(), path.begin(), asciiUpper);
  path += ".DAT";
  std::unique_ptr<PositionedFile> file = files.openPositioned(path, kPlayerKind);
  if (!file) file = std::make_unique<EmptyFile>(path);

  player.displayName = ShortText<kNameWidth>::from(
      normaliseName(readStringRecord(*file, PlayerRecord::name, file->path())));
  player.experience = readIntegerRecord(*file, PlayerRecord::experience);
  offerPlayer(topTen, n, player.experience);
  printProgressLine(console, n, player.experience);
  player.level = readIntegerRecord(*file, PlayerRecord::level);
  player.gold = readIntegerRecord(*file, PlayerRecord::gold);
}

}  // namespace tobulletin
