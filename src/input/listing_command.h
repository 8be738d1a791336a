#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/command_interpreter.h"

namespace tobulletin {

/// The command interpreter: the value of the first environment entry that begins exactly with
/// "COMSPEC=", or `listingHelper` when there is none.
std::string commandInterpreterPath(const std::vector<std::string>& environment,
                                   const std::string& listingHelper);

/// Runs `commandText` through `interpreterPath` as "/C" and the text, and waits for it. A text
/// of more than 124 characters does not fit a command tail and is refused.
void runListingCommand(CommandInterpreter& interpreter, const std::string& interpreterPath,
                       std::string_view commandText);

}  // namespace tobulletin
