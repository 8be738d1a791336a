#pragma once

#include "platform/command_interpreter.h"

namespace tobulletin {

/// Starts the child with posix_spawn, which reports a program that cannot be run as an error.
class SpawnInterpreter : public CommandInterpreter {
 public:
  void run(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace tobulletin
