#include "input/player_files_ahead.h"

#include <algorithm>

#include "input/player_file.h"

namespace tobulletin {

PlayerFilesAhead::PlayerFilesAhead(FileSystem& files, const PlayerTable& table, std::size_t window)
    : files_(files), table_(table), ring_(std::min(window, table.playerCount())) {
  for (std::size_t n = 1; n <= ring_.size(); ++n) open(n, ring_[n - 1]);
}

void PlayerFilesAhead::readNext(Player& player) {
  const std::size_t turn = next_++;
  if (ring_.empty()) {
    const std::unique_ptr<PositionedFile> file = openPlayerFile(files_, table_.players[turn]);
    if (!file) return readPlayerRecord(RecordPrefix(), "", player);
    return readPlayerRecord(RecordPrefix(*file), file->path(), player);
  }
  // The record is read where the window holds it, and the slot then takes the file a window on.
  Opened& slot = ring_[(turn - 1) % ring_.size()];
  if (slot.failure) std::rethrow_exception(slot.failure);
  if (!slot.file) {
    readPlayerRecord(RecordPrefix(), "", player);
  } else {
    if (!slot.recordRead) slot.record.readFrom(*slot.file);
    readPlayerRecord(slot.record, slot.file->path(), player);
  }
  if (const std::size_t ahead = turn + ring_.size(); ahead <= table_.playerCount()) {
    open(ahead, slot);
  } else {
    slot.file.reset();
  }
}

void PlayerFilesAhead::open(std::size_t player, Opened& slot) {
  slot.file.reset();
  slot.recordRead = false;
  slot.failure = nullptr;
  // Whatever the open or the read throws belongs to the player's turn, which may be far off yet.
  try {
    slot.file = openPlayerFile(files_, table_.players[player]);
    if (!slot.file) return;
    slot.recordRead = slot.record.readFromMemory(*slot.file);
    if (!slot.recordRead) slot.file->fetchAhead(0, RecordPrefix::kLength);
  } catch (...) {
    slot.failure = std::current_exception();
  }
}

}  // namespace tobulletin
