#pragma once

#include <string>

#ifdef _WIN32
#include "base/cp437.h"
#endif

namespace tobulletin {

// How the host's file system takes the names the board writes.

#ifdef _WIN32
/// A drive letter that no --drive option maps is the machine's own drive: C:\BBS is C:\BBS.
inline constexpr bool kDriveLettersAreTheHosts = true;
/// The sysop's own paths may separate their names with '\' as well as '/'.
inline constexpr bool kBackslashSeparatesHostNames = true;
/// The board's names are in code page 437, and the run's paths in UTF-8, which the platform
/// turns into the UTF-16 that Windows names files in: never through the ANSI code page, which
/// would turn a name into another on a machine set up for another language.
inline std::string hostNameOf(std::string boardName) {
  return cp437ToUtf8(boardName);
}
#else
/// A POSIX system has no drive letters: each one the board writes needs its --drive.
inline constexpr bool kDriveLettersAreTheHosts = false;
/// A '\' is a byte of a POSIX name like any other.
inline constexpr bool kBackslashSeparatesHostNames = false;
/// A POSIX name is its bytes, so the board's are taken as they are.
inline std::string hostNameOf(std::string boardName) {
  return boardName;
}
#endif

}  // namespace tobulletin
