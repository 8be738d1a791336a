#include "input/player_files_ahead.h"

#include <algorithm>
#include <utility>

#include "input/player_file.h"

namespace tobulletin {

PlayerFilesAhead::PlayerFilesAhead(FileSystem& files, const PlayerTable& table, std::size_t window)
    : files_(files), table_(table) {
  ring_.resize(std::min(window, table.playerCount()));
  for (std::size_t n = 1; n <= ring_.size(); ++n) ring_[n - 1] = open(n);
}

void PlayerFilesAhead::readNext(Player& player) {
  const std::unique_ptr<PositionedFile> file = next();
  if (!file) return readPlayerRecord(RecordPrefix(), "", player);
  readPlayerRecord(readAtTurn(*file), file->path(), player);
}

std::unique_ptr<PositionedFile> PlayerFilesAhead::next() {
  const std::size_t player = next_++;
  if (ring_.empty()) return openPlayerFile(files_, table_.players[player]);
  Opened& slot = ring_[(player - 1) % ring_.size()];
  Opened turn = std::exchange(slot, {});
  if (turn.failure) std::rethrow_exception(turn.failure);
  if (const std::size_t ahead = player + ring_.size(); ahead <= table_.playerCount())
    slot = open(ahead);
  return std::move(turn.file);
}

PlayerFilesAhead::Opened PlayerFilesAhead::open(std::size_t player) {
  Opened opened;
  // Whatever the open throws belongs to the player's turn, which may be far off yet.
  try {
    opened.file = openPlayerFile(files_, table_.players[player]);
    if (opened.file && fetching_) opened.file->fetchAhead(0, RecordPrefix::kLength);
  } catch (...) {
    opened.failure = std::current_exception();
  }
  return opened;
}

RecordPrefix PlayerFilesAhead::readAtTurn(PositionedFile& file) {
  if (std::optional<RecordPrefix> inMemory = RecordPrefix::ifInMemory(file)) {
    // Records that were in memory for a few windows on end, fetched or not, suggest the rest
    // of the board is too: the fetching stops, and the next record not in memory starts it.
    if (fetching_ && ++inMemoryOnEnd_ >= kWindowsInMemory * ring_.size()) fetching_ = false;
    return *inMemory;
  }
  inMemoryOnEnd_ = 0;
  if (!fetching_) {
    // The next records are likely as cold as this one: the disk gets the whole window to
    // fetch at once, and this record waits behind no other.
    fetching_ = true;
    for (std::size_t i = 0; i < ring_.size(); ++i)
      if (const Opened& ahead = ring_[(next_ - 1 + i) % ring_.size()]; ahead.file)
        ahead.file->fetchAhead(0, RecordPrefix::kLength);
  }
  return RecordPrefix(file);
}

}  // namespace tobulletin
