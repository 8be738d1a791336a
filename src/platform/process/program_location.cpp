#include "platform/process/program_location.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace tobulletin {

std::string listingHelperPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without /proc (a chroot, a mount namespace) the run's own path is unknown, and the current
  // directory is the board's, which its account may fill: only the installed path is safe.
  if (error || !self.is_absolute()) return TOBULLETIN_INSTALLED_HELPER;
  const std::filesystem::path directory = self.parent_path();
  const std::filesystem::path beside = directory / "tobulletin-shell";
  if (access(beside.c_str(), X_OK) == 0) return beside;
  return directory / TOBULLETIN_HELPER_FROM_BIN / "tobulletin-shell";
}

}  // namespace tobulletin
