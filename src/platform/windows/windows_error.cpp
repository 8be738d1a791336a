/*
 * Turns a Windows error code into the reason that ends a RunFailure's message, trimmed and recased
 * to fit inside a sentence.
 */
#include "platform/windows/windows_error.h"

#include "base/ascii_case.h"
#include "base/run_failure.h"

namespace tobulletin {

std::string windowsReason(DWORD code) {
  char* text = nullptr;
  // The system allocates the text, hence the cast pointer and LocalFree. Inserts such as %1 stay
  // as they are, since no arguments are passed for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text),
      0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : std::string();
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  // Reached also where the system has no English text for the code.
  if (reason.empty()) return "Windows error " + std::to_string(code);
  // Lower case at the start, as strerror's reasons stand in the run's causes.
  if (reason.size() > 1 && asciiUpper(reason[1]) != reason[1]) reason[0] = asciiLower(reason[0]);
  // Code 5, "Access is denied.", becomes "access is denied (error 5)"; a first word in capitals,
  // such as an acronym, keeps them.
  return reason + " (error " + std::to_string(code) + ")";
}

void failWithWindowsError(std::string_view operation, std::string_view named, DWORD code,
                          std::string_view after) {
  throw RunFailure(operationFailure(operation, named, windowsReason(code)) + std::string(after));
}

}  // namespace tobulletin
