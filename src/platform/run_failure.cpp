/*
 * Joins operation, path and error text into one message, such as "open x: Permission denied", and
 * throws it.
 */
#include "platform/run_failure.h"

#include <cstring>

namespace tobulletin {

void failWithSystemError(std::string_view operation, std::string_view path, int error) {
  std::string message(operation);
  message += ' ';
  message += path;
  message += ": ";
  message += std::strerror(error);
  throw RunFailure(message);
}

}  // namespace tobulletin
