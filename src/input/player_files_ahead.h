#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "model/player_table.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// The players' data files in listing order, each opened a window of players before its turn
/// and its record asked of the disk then, so that on a cold cache the disk fetches the next
/// players' records while the run works on this one's. Each is opened by the rules of its
/// turn (openPlayerFile), and holds what the open found: the file as it was then, its absence,
/// or the failure, which is thrown at its turn and not before. The files of the window are
/// closed when it goes, whatever ends the loop.
class PlayerFilesAhead {
 public:
  /// Opens the first `window` players' files of `table` (fewer on a smaller board); a window
  /// of 0 opens each at its turn.
  PlayerFilesAhead(FileSystem& files, const PlayerTable& table, std::size_t window);

  /// The next player's file, from player 1 on, as openPlayerFile gave it when it was opened:
  /// nullptr when it had gone, and its failure thrown. Opens the file a window ahead in its
  /// place. Called once for each player of the table.
  std::unique_ptr<PositionedFile> next();

 private:
  struct Opened {
    std::unique_ptr<PositionedFile> file;
    std::exception_ptr failure;
  };
  Opened open(std::size_t player);

  FileSystem& files_;
  const PlayerTable& table_;
  std::vector<Opened> ring_;
  std::size_t next_ = 1;  // the player whose turn comes next
};

}  // namespace tobulletin
