#include "platform/process/command_interpreter.h"

#include "base/run_failure.h"

namespace tobulletin {

std::string InterpreterProgram::label() const {
  if (kind == Kind::listingHelper) return "listing helper " + path;
  return "command interpreter named by COMSPEC \"" + path + "\"";
}

void InterpreterProgram::failToStart(int error) const {
  throw RunFailure("cannot start " + label() + ": " + systemReason(error) +
                   (kind == Kind::board ? std::string(kWithoutComspec) : ""));
}

}  // namespace tobulletin
