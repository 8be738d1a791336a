/*
 * Forms lines for standard error; only the cause is escaped, while the program's name goes in as
 * given.
 */
#include "base/program_name.h"

#include <cstdio>

#include "base/plain_text.h"

namespace tobulletin {

std::string causeLine(std::string_view cause, std::string_view program) {
  std::string line(program);
  line += ": ";
  line += plainText(cause);
  return line;
}

// Writes the pieces directly, since joining them in a std::string could need the very memory that
// has run out.
void reportOutOfMemory(const char* program) {
  std::fputs(program, stderr);
  std::fputs(": out of memory\n", stderr);
}

}  // namespace tobulletin
