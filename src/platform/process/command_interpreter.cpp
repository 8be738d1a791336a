/*
 * Words the failure of a program that did not start, with failToStart building its text around
 * label.
 */
#include "platform/process/command_interpreter.h"

#include "base/run_failure.h"

namespace tobulletin {

std::string InterpreterProgram::label() const {
  if (kind == Kind::listingHelper) return "listing helper " + path;
  return "command interpreter named by COMSPEC \"" + path + "\"";
}

void InterpreterProgram::failToStart(std::string_view reason) const {
  // kWithoutComspec brings its own leading "; ", so it follows the reason directly.
  throw RunFailure("cannot start " + label() + ": " + std::string(reason) +
                   (kind == Kind::board ? std::string(kWithoutComspec) : ""));
}

}  // namespace tobulletin
