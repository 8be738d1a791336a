#pragma once

#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace tobulletin {

/// What a run uses of the operating system; tests hand in fakes.
struct PlatformServices {
  FileSystem& files;
  Console& console;
  CommandInterpreter& interpreter;
};

}  // namespace tobulletin
