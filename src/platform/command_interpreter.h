#pragma once

#include <string>
#include <vector>

namespace tobulletin {

/// Starts another program and waits for it. Abstract so tests can stand in for the child.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  /// Runs `program` in the current directory with the run's own environment and waits for it to
  /// end; its exit status is not examined. Throws RunFailure when it cannot be started.
  virtual void run(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace tobulletin
