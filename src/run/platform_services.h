#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/command_interpreter.h"
#include "platform/terminal/console.h"

namespace tobulletin {

/// What a run uses of the operating system; tests hand in fakes.
struct PlatformServices {
  FileSystem& files;
  Console& console;
  CommandInterpreter& interpreter;
  /// Takes the board's lock for the rest of the run, once its configuration has been read, so
  /// that a run started where there is no board leaves no lock file behind.
  std::function<void()> lockBoard;
  std::vector<std::string> environment;  // the run's "NAME=value" entries, in their order
  std::string listingHelper;             // the interpreter to start when COMSPEC is not set
};

}  // namespace tobulletin
