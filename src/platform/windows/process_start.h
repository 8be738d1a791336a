#pragma once

#include <string>

namespace tobulletin {

/// Makes `path`, the game's directory given with -C, the current directory. Throws RunFailure,
/// naming it, when it cannot be entered.
void enterStartDirectory(const std::string& path);

/// Throws RunFailure, naming the option, when `directory`, which --drive maps `letter` to (from
/// the start directory where relative), is missing or no directory: checked when the command
/// line is read, so that a mistyped mapping fails before anything of the board is read.
void requireDriveDirectory(char letter, const std::string& directory);

}  // namespace tobulletin
