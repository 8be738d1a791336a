#pragma once

#include <memory>

#include "model/player_table.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// Opens `player`'s data file in the current directory, named by its stem in capitals, for
/// reading only; nullptr when it has gone since the listing. Throws RunFailure on any other
/// failure to open it.
std::unique_ptr<PositionedFile> openPlayerFile(FileSystem& files, const Player& player);

/// Reads the name, experience, level and gold of `player` from `file`, opened by
/// openPlayerFile, in one read; a file that has gone (nullptr) reads as empty. Throws
/// RunFailure on a read error and on a name length that does not fit its record.
void readPlayerRecord(PositionedFile* file, Player& player);

}  // namespace tobulletin
