#pragma once

#include <memory>
#include <string_view>

#include "base/run_failure.h"
#include "input/player_record.h"
#include "model/player_table.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// The directory of the players' data files, in the start directory.
inline constexpr std::string_view kPlayerDirectory = "users";

/// Opens `player`'s data file in the current directory, named by its stem in capitals, for
/// reading only; nullptr when it has gone since the listing. Throws RunFailure on any other
/// failure to open it.
std::unique_ptr<PositionedFile> openPlayerFile(FileSystem& files, const Player& player);

/// Takes the name, experience, level and gold of `player` from `prefix`, read from its file at
/// `path` (empty for a file that has gone, whose prefix is empty). Throws RunFailure on a name
/// length that does not fit its record.
void readPlayerRecord(const RecordPrefix& prefix, std::string_view path, Player& player);

/// The `failure` to read `player`'s open file, or to find its record's layout in it, with the
/// way past it: one bad file must not stop every night's run.
RunFailure unreadablePlayerFile(const RunFailure& failure, const Player& player);

}  // namespace tobulletin
