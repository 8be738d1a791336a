#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "input/player_record.h"
#include "model/player_table.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// Reads the players' records in listing order, each file opened a window of players before
/// its turn. Each is opened by the rules of its turn (openPlayerFile) and holds what the open
/// found: the file as it was then, its absence, or the failure, which is thrown at its turn and
/// not before. At its open a file's record is read if it is in memory, as on a warm cache, and
/// nothing more is asked of it; a record that would wait for the disk, as a nightly run meets
/// them on a cold cache, is fetched then and read at its turn, so that the disk reads the next
/// players' records while the run works on this one's. The files of the window are closed when
/// it goes, whatever ends the loop.
class PlayerFilesAhead {
 public:
  /// Opens the first `window` players' files of `table` (fewer on a smaller board); a window
  /// of 0 opens and reads each at its turn.
  PlayerFilesAhead(FileSystem& files, const PlayerTable& table, std::size_t window);

  /// Reads the next player's record into `player`, from player 1 on, as readPlayerRecord does,
  /// from the file its open found; throws the failure its open found. Opens the file a window
  /// ahead in its place. Called once for each player of the table, in order.
  void readNext(Player& player);

 private:
  struct Opened {
    std::unique_ptr<PositionedFile> file;
    RecordPrefix record;
    bool recordRead = false;  // at the open, where the record was in memory
    std::exception_ptr failure;
  };
  /// Opens the player's file into `slot`, in place of what it held.
  void open(std::size_t player, Opened& slot);

  FileSystem& files_;
  const PlayerTable& table_;
  std::vector<Opened> ring_;
  std::size_t next_ = 1;  // the player whose turn comes next
};

}  // namespace tobulletin
