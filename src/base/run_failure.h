#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tobulletin {

/// The one error of the program: whatever fails, anywhere, becomes a RunFailure. Its text is the
/// cause, in the sysop's words: the operation, the file and the system's reason. Run control
/// catches it, turns it into the error trap and ends the run with status 1; what fails before
/// the run has begun (the options' -C, the drop from root) is caught by the program's entry,
/// which shows the cause alone. Callers on the console only ever see the trap message.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws a RunFailure "<operation> <path>: <systemReason(error)>".
[[noreturn]] void failWithSystemError(std::string_view operation, std::string_view path, int error);

/// strerror(error); for a refusal (EACCES, EPERM), followed by the note of who the run works
/// as, in brackets, since the account is not the one that started it.
std::string systemReason(int error);

/// Sets that note ("the run works as bbs, the owner of /srv/bbs/threx") for the rest of the run.
void noteWhoTheRunWorksAs(std::string note);

}  // namespace tobulletin
