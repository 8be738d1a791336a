#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "input/player_record.h"
#include "model/player_table.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// Reads the players' records into the table in listing order, each file opened a window of
/// players before its turn. Each is opened by the rules of its turn (openPlayerFile), and what
/// the open found stands for the player: the file as it was then, its absence, or the failure,
/// which is thrown at its turn and not before. A record in memory at its open, as on a warm
/// cache, is read then, and its file closed; a record that would wait for the disk, as a
/// nightly run meets them on a cold cache, is fetched then and read at its turn, so that the
/// disk reads the next players' records while the run works on this one's. The files of the
/// window are closed when it goes, whatever ends the loop.
class PlayerFilesAhead {
 public:
  /// Opens the first `window` players' files of `table` (fewer on a smaller board); a window
  /// of 0 opens and reads each at its turn.
  PlayerFilesAhead(FileSystem& files, PlayerTable& table, std::size_t window);

  /// Gives the next player of the table, from player 1 on, the record that readPlayerRecord
  /// reads from the file its open found; throws the failure its open found. Opens the file a
  /// window ahead in its place. Called once for each player of the table, in order.
  void readNext();

 private:
  /// A player opened before its turn.
  struct Opened {
    std::unique_ptr<PositionedFile> file;  // while its record is still to be read
    std::exception_ptr failure;
  };
  /// Opens the player's file into `slot`, in place of what it held, and reads its record if
  /// it is in memory.
  void open(std::size_t player, Opened& slot);
  /// Reads the player's record from its open file; `onlyFromMemory`, only if it is in memory,
  /// false when it is not. A failure names the player's file with the way past it.
  bool readRecord(PositionedFile& file, Player& player, bool onlyFromMemory);

  FileSystem& files_;
  PlayerTable& table_;
  std::vector<Opened> ring_;
  RecordPrefix record_;   // every read's, so that it stays in the processor's cache
  std::size_t next_ = 1;  // the player whose turn comes next
};

}  // namespace tobulletin
