#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tobulletin {

/// The one error of a run: whatever fails, anywhere, becomes a RunFailure that run control
/// catches once and turns into the error trap. The text names the operation, the path and the
/// system's reason, for standard error; callers on the console only ever see the trap message.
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
