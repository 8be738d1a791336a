#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/player_table.h"
#include "platform/files/file_system.h"
#include "platform/process/command_interpreter.h"

namespace tobulletin {

/// The stem of a player data file from one field of the listing: columns 1 to 8 without their
/// trailing blanks, when columns 10 to 12 hold exactly "DAT"; nothing for any other field. It
/// lies within `field`.
std::optional<std::string_view> playerStemOf(std::string_view field);

/// Deletes a listing left from an earlier run, has `program` list the player directory into
/// "userlist.txt", adds a player to `table` for every player field of the listing in listing
/// order, and deletes the listing.
void scanPlayerDirectory(FileSystem& files, CommandInterpreter& interpreter,
                         const InterpreterProgram& program, PlayerTable& table);

}  // namespace tobulletin
