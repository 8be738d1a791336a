#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace tobulletin {

/// For a run that stays root: throws RunFailure when an account other than root could change
/// the file or directory of `status` (another owner, or write permission for others or for a
/// group other than root's), since what it holds decides where root writes. The cause names it
/// as `kind` and `path` and says how to go on.
void refuseChangeableByOthers(const struct stat& status, std::string_view kind,
                              const std::string& path);

}  // namespace tobulletin
