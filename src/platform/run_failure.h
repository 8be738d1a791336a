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

/// Throws a RunFailure "<operation> <path>: <strerror(error)>".
[[noreturn]] void failWithSystemError(std::string_view operation, std::string_view path, int error);

}  // namespace tobulletin
