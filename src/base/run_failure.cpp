/*
 * Builds the text of system failures. The account note is shared by the whole process, so only
 * failures described after it is set carry it.
 */
#include "base/run_failure.h"

#include <cerrno>
#include <cstring>

namespace tobulletin {
namespace {

// The note is made empty at first use, and while it stays empty a refusal gets no brackets.
std::string& worksAs() {
  static std::string note;
  return note;
}

}  // namespace

void failWithSystemError(std::string_view operation, std::string_view path, int error) {
  std::string message(operation);
  message += ' ';
  message += path;
  message += ": ";
  message += systemReason(error);
  throw RunFailure(message);
}

std::string systemReason(int error) {
  std::string reason = std::strerror(error);
  if ((error == EACCES || error == EPERM) && !worksAs().empty()) reason += " (" + worksAs() + ")";
  return reason;
}

void noteWhoTheRunWorksAs(std::string note) {
  worksAs() = std::move(note);
}

}  // namespace tobulletin
