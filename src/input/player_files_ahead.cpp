/*
 * Runs a ring of slots over the player table: the constructor fills them, and each turn uses up
 * its slot and refills it for the player one ring size further on. Turns must therefore come in
 * table order.
 */
#include "input/player_files_ahead.h"

#include <algorithm>

#include "base/run_failure.h"
#include "input/player_file.h"

namespace tobulletin {

PlayerFilesAhead::PlayerFilesAhead(FileSystem& files, PlayerTable& table, std::size_t window)
    : files_(files), table_(table), ring_(std::min(window, table.playerCount())) {
  for (std::size_t n = 1; n <= ring_.size(); ++n) open(n, ring_[n - 1]);
}

void PlayerFilesAhead::readNext() {
  const std::size_t turn = next_++;
  Player& player = table_.players[turn];
  // Without a ring the modulo below would divide by zero.
  if (ring_.empty()) {
    const std::unique_ptr<PositionedFile> file = openPlayerFile(files_, player);
    if (!file) return readPlayerRecord(RecordPrefix(), "", player);
    readRecord(*file, player, false);
    return;
  }
  // With 3 slots, player 5 finds slot (5 - 1) % 3 = 1, refilled for it at player 2's turn.
  Opened& slot = ring_[(turn - 1) % ring_.size()];
  if (slot.failure) std::rethrow_exception(slot.failure);
  // A slot with neither failure nor file needs nothing more: open() has already filled in the
  // player.
  if (slot.file) readRecord(*slot.file, player, false);
  if (const std::size_t ahead = turn + ring_.size(); ahead <= table_.playerCount()) {
    open(ahead, slot);
  } else {
    slot = {};
  }
}

void PlayerFilesAhead::open(std::size_t player, Opened& slot) {
  // Emptied first, or an old failure would be thrown again at the new player's turn.
  slot = {};
  Player& opened = table_.players[player];
  // Whatever the open or the read throws belongs to the player's turn, which may be far off yet.
  try {
    std::unique_ptr<PositionedFile> file = openPlayerFile(files_, opened);
    if (!file) return readPlayerRecord(RecordPrefix(), "", opened);
    if (readRecord(*file, opened, true)) return;
    file->fetchAhead(0, RecordPrefix::kLength);
    slot.file = std::move(file);
  } catch (...) {
    slot.failure = std::current_exception();
  }
}

bool PlayerFilesAhead::readRecord(PositionedFile& file, Player& player, bool onlyFromMemory) {
  try {
    if (onlyFromMemory) {
      if (!record_.readFromMemory(file)) return false;
    } else {
      record_.readFrom(file);
    }
    readPlayerRecord(record_, file.path(), player);
    return true;
  } catch (const RunFailure& failure) {
    throw unreadablePlayerFile(failure, player);
  }
}

}  // namespace tobulletin
