#pragma once

#include "platform/process/command_interpreter.h"

namespace tobulletin {

/// Starts the child with posix_spawn, which reports a program that cannot be run as an error.
/// The listing helper's standard error comes back through a pipe, to name its failure.
class SpawnInterpreter : public CommandInterpreter {
 public:
  void run(const InterpreterProgram& program, const std::vector<std::string>& arguments,
           const std::function<void()>& meanwhile) override;
};

}  // namespace tobulletin
