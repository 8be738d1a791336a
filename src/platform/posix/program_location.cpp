#include "platform/posix/program_location.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/posix/linux_only.h"

namespace tobulletin {

std::string listingHelperPath() {
  const std::optional<std::string> self = linuxOnly::procSelfLink("exe");
  // Where the system cannot tell the run's own path, the current directory is the board's,
  // which its account may fill: only the installed path is safe.
  if (!self) return TOBULLETIN_INSTALLED_HELPER;
  const std::filesystem::path directory = std::filesystem::path(*self).parent_path();
  const std::filesystem::path beside = directory / "tobulletin-shell";
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return directory / TOBULLETIN_HELPER_FROM_BIN / "tobulletin-shell";
}

}  // namespace tobulletin
