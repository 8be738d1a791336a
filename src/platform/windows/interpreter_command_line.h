#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// The command line that starts cmd.exe at `program` with `arguments` as cmd.exe reads its own:
/// the program in quotes, so that a path with blanks stays one, then the arguments. What follows
/// "/C" is the command, given after "/S /C" in one pair of quotes, which cmd.exe strips and
/// nothing else: the command keeps its quotes, blanks and redirections as written.
std::string interpreterCommandLine(std::string_view program,
                                   const std::vector<std::string>& arguments);

}  // namespace tobulletin
