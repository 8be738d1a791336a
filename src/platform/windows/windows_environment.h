#pragma once

#include <string>
#include <vector>

namespace tobulletin {

/// Where cmd.exe is: %SystemRoot%\System32\cmd.exe, for a run whose environment names no COMSPEC.
std::string systemInterpreterPath();

/// The process's environment, "NAME=value" entries in their order and in UTF-8, each name in
/// capitals as DOS shows them. COMSPEC is always among them, naming cmd.exe where it was unset
/// or empty, so that the board's interpreter is always the one that makes the listing. The
/// system's hidden entries, whose names begin with '=' (each drive's current directory), are
/// left out.
std::vector<std::string> windowsEnvironment();

}  // namespace tobulletin
