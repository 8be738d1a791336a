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
/// not before. While the records are in memory, each is read at its turn and nothing more is
/// asked. Once one has to wait for the disk (a cold cache, as a nightly run meets it), every
/// file in the window and each opened after has its record fetched ahead, so that the disk
/// reads the next players' records while the run works on this one's; after a few windows of
/// records found in memory on end, the fetching stops until one is not. The files of the window
/// are closed when it goes, whatever ends the loop.
class PlayerFilesAhead {
 public:
  /// Opens the first `window` players' files of `table` (fewer on a smaller board); a window
  /// of 0 opens each at its turn.
  PlayerFilesAhead(FileSystem& files, const PlayerTable& table, std::size_t window);

  /// Reads the next player's record into `player`, from player 1 on, as readPlayerRecord does,
  /// from the file its open found; throws the failure its open found. Opens the file a window
  /// ahead in its place. Called once for each player of the table, in order.
  void readNext(Player& player);

 private:
  struct Opened {
    std::unique_ptr<PositionedFile> file;
    std::exception_ptr failure;
  };
  std::unique_ptr<PositionedFile> next();
  Opened open(std::size_t player);
  /// The record of `file` at its turn; the first that is not in memory starts the fetching.
  RecordPrefix readAtTurn(PositionedFile& file);

  FileSystem& files_;
  const PlayerTable& table_;
  std::vector<Opened> ring_;
  // How many windows of records found in memory on end stop the fetching.
  static constexpr std::size_t kWindowsInMemory = 4;

  std::size_t next_ = 1;           // the player whose turn comes next
  bool fetching_ = false;          // whether records are fetched ahead as files are opened
  std::size_t inMemoryOnEnd_ = 0;  // records found in memory since the last that was not
};

}  // namespace tobulletin
