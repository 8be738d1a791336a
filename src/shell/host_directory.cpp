#include "shell/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/run_failure.h"

namespace tobulletin {
namespace {

LocalTime localTimeOf(const timespec& moment) {
  std::tm parts{};
  localtime_r(&moment.tv_sec, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

/// A DOS path holds none of these, and in the heading each would change the fields that
/// tobulletin reads from the listing: a comma starts a field, a quote swallows the commas and
/// line ends up to the next quote, a line end starts a line and a Ctrl-Z ends the listing.
bool breaksTheHeading(char c) {
  return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}
constexpr char kStandIn = '_';

}  // namespace

HostDirectory::HostDirectory(const std::string& directory)
    : directory_(directory), dir_(opendir(directory.c_str())) {
  if (!dir_ && errno != ENOENT && errno != ENOTDIR)
    failWithSystemError("cannot list directory", directory, errno);
}

std::optional<std::string_view> HostDirectory::nextName() {
  if (!dir_) return std::nullopt;
  for (;;) {
    errno = 0;
    const dirent* found = readdir(dir_.get());
    if (found == nullptr) break;
    const std::string_view name = found->d_name;
    if (name != "." && name != "..") return name;
  }
  if (errno != 0) failWithSystemError("cannot list directory", directory_, errno);
  return std::nullopt;
}

std::optional<EntryStatus> HostDirectory::statusOf(const std::string& name) {
  struct stat status;
  if (!dir_ || fstatat(dirfd(dir_.get()), name.c_str(), &status, 0) != 0) return std::nullopt;
  return EntryStatus{S_ISDIR(status.st_mode), static_cast<std::uint64_t>(status.st_size),
                     localTimeOf(status.st_mtim)};
}

std::uint64_t bytesFreeOn(const std::string& path) {
  struct statvfs status;
  if (statvfs(path.c_str(), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

std::string shownDirectory(const std::string& directory) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(directory, ignored);
  std::string path = std::filesystem::weakly_canonical(absolute, ignored).string();
  if (path.empty()) path = absolute.lexically_normal().string();
  for (char& c : path) {
    if (c == '/') c = '\\';
    if (breaksTheHeading(c)) c = kStandIn;
  }
  return "C:" + path;
}

}  // namespace tobulletin
