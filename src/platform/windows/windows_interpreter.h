#pragma once

#include "platform/process/command_interpreter.h"

namespace tobulletin {

/// Starts the child with CreateProcessW as cmd.exe reads its command line, without a window,
/// with standard input from NUL and its standard output and error relayed through pipes as
/// plain text. The child runs in a job object that ends it, and whatever it started, when the
/// run ends or is stopped.
class WindowsInterpreter : public CommandInterpreter {
 public:
  void run(const InterpreterProgram& program, const std::vector<std::string>& arguments,
           const std::function<void()>& meanwhile) override;
};

}  // namespace tobulletin
