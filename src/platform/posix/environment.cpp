/*
 * Copies the process's environment into strings, walking the `environ` array up to its null end.
 */
#include "platform/posix/environment.h"

extern char** environ;

namespace tobulletin {

std::vector<std::string> environmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace tobulletin
