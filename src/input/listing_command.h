#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/command_interpreter.h"

namespace tobulletin {

/// The command interpreter: the board's own, named by the value of the first environment entry
/// that begins exactly with "COMSPEC=", or `listingHelper` when there is none or its value is
/// empty.
InterpreterProgram commandInterpreter(const std::vector<std::string>& environment,
                                      const std::string& listingHelper);

/// Runs `commandText` through `program` as "/C" and the text, and waits for it, doing
/// `meanwhile` as it runs. A text of more than 124 characters does not fit a command tail and
/// is refused.
void runListingCommand(CommandInterpreter& interpreter, const InterpreterProgram& program,
                       std::string_view commandText, const std::function<void()>& meanwhile);

}  // namespace tobulletin
