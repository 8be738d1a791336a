#pragma once

#include "platform/files/file_system.h"
#include "platform/process/command_interpreter.h"
#include "platform/terminal/console.h"

namespace tobulletin {

/// What a run uses of the operating system; tests hand in fakes.
struct PlatformServices {
  FileSystem& files;
  Console& console;
  CommandInterpreter& interpreter;
};

}  // namespace tobulletin
