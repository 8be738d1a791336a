/*
 * Joins the program and its arguments into one line, and at the first "/C", in either letter case,
 * takes all the words after it as one quoted command.
 */
#include "platform/windows/interpreter_command_line.h"

#include "base/ascii_case.h"

namespace tobulletin {

std::string interpreterCommandLine(std::string_view program,
                                   const std::vector<std::string>& arguments) {
  std::string line = "\"" + std::string(program) + "\"";
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (!equalIgnoringAsciiCase(*argument, "/C")) {
      line += " " + *argument;
      continue;
    }
    line += " /S /C \"";
    // One blank goes between words, none before the first.
    for (auto word = argument + 1; word != arguments.end(); ++word)
      line += (word == argument + 1 ? "" : " ") + *word;
    return line + "\"";
  }
  return line;
}

}  // namespace tobulletin
