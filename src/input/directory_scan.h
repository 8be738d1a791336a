#pragma once

#include "input/excluded_players.h"
#include "model/player_table.h"
#include "platform/files/file_system.h"
#include "platform/process/command_interpreter.h"

namespace tobulletin {

/// Deletes a listing left from an earlier run, has `program` list the player directory into
/// "userlist.txt", adds a player to `table` for every player file the listing names, in listing
/// order, but those `excluded` leaves out, and deletes the listing. A listing that names .DAT
/// files but gives no player, in a format not understood, is a failure.
void scanPlayerDirectory(FileSystem& files, CommandInterpreter& interpreter,
                         const InterpreterProgram& program, PlayerTable& table,
                         ExcludedPlayers& excluded);

}  // namespace tobulletin
