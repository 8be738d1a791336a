#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// The program's name, as the sysop types it and as its lines on standard error begin.
inline constexpr char kProgramName[] = "tobulletin";
/// The listing helper's name, as its own lines on standard error begin.
inline constexpr char kHelperName[] = "tobulletin-shell";

/// The one form of a line on standard error: "<program>: <cause>", the cause as plain text so
/// that no byte read from the board can steer the sysop's terminal. No line end.
std::string causeLine(std::string_view cause, std::string_view program = kProgramName);

/// Writes "<program>: out of memory" to standard error without taking any memory.
void reportOutOfMemory(const char* program = kProgramName);

}  // namespace tobulletin
