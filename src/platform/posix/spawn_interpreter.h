#pragma once

#include <optional>
#include <utility>

#include "platform/posix/root_trust.h"
#include "platform/process/command_interpreter.h"

namespace tobulletin {

/// Starts the child with posix_spawn, which reports a program that cannot be run as an error.
/// The listing helper's standard error comes back through a pipe, to name its failure. With the
/// RootTrust of a run started as root, the board's own interpreter is started only where that
/// trust holds for it (see trustedInterpreterPath).
class SpawnInterpreter : public CommandInterpreter {
 public:
  explicit SpawnInterpreter(std::optional<RootTrust> trust = std::nullopt)
      : trust_(std::move(trust)) {}

  void run(const InterpreterProgram& program, const std::vector<std::string>& arguments,
           const std::function<void()>& meanwhile) override;

 private:
  std::optional<RootTrust> trust_;
};

}  // namespace tobulletin
