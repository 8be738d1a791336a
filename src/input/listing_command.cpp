/*
 * Picks the program that runs listing commands, from the environment or else the helper, and hands
 * it a command once its length is checked.
 */
#include "input/listing_command.h"

#include "base/run_failure.h"

namespace tobulletin {
namespace {

constexpr std::string_view kComspec = "COMSPEC=";
constexpr std::size_t kLongestCommand = 124;

}  // namespace

InterpreterProgram commandInterpreter(const std::vector<std::string>& environment,
                                      const std::string& listingHelper) {
  for (const std::string& entry : environment) {
    // The "=" is part of the prefix, so "COMSPECX=/x" is passed over.
    if (!entry.starts_with(kComspec)) continue;
    // An empty COMSPEC names no program, as an empty PATH names no directory to search.
    if (entry.size() == kComspec.size()) break;
    return {entry.substr(kComspec.size()), InterpreterProgram::Kind::board};
  }
  return {listingHelper, InterpreterProgram::Kind::listingHelper};
}

void runListingCommand(CommandInterpreter& interpreter, const InterpreterProgram& program,
                       std::string_view commandText, const std::function<void()>& meanwhile) {
  // The limit counts the text alone, without "/C": 124 characters run, while 125 throw before the
  // interpreter is called.
  if (commandText.size() > kLongestCommand)
    throw RunFailure("command too long for the command interpreter: " + std::string(commandText));
  interpreter.run(program, {"/C", std::string(commandText)}, meanwhile);
}

}  // namespace tobulletin
