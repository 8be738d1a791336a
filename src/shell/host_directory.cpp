#include "shell/host_directory.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <ctime>
#include <filesystem>
#include <string_view>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "base/shown_bytes.h"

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
  return c == ',' || c == '"' || isControlByte(c);
}
constexpr char kStandIn = '_';

}  // namespace

HostDirectory::HostDirectory(DirectoryLister& files, const std::string& path)
    : files_(&files), path_(path) {
  std::optional<FoundDirectory> found = files.openDirectory(path);
  if (!found) return;
  path_ = std::move(found->path);
  reader_.emplace(found->fd.get());
  reader_->requireListed({"directory", path_});
}

std::optional<std::string_view> HostDirectory::nextName() {
  if (!reader_) return std::nullopt;
  const std::optional<std::string_view> name = reader_->next();
  if (!name) reader_->requireListed({"directory", path_});
  return name;
}

std::optional<EntryStatus> HostDirectory::statusOf(const std::string& name) {
  if (!reader_) return std::nullopt;
  const std::optional<struct stat> status =
      files_->entryStatus(reader_->descriptor(), name, {"entry", joinPath(path_, name)});
  if (!status) return std::nullopt;
  return EntryStatus{S_ISDIR(status->st_mode), static_cast<std::uint64_t>(status->st_size),
                     localTimeOf(status->st_mtim)};
}

std::uint64_t HostDirectory::bytesFree() const {
  struct statvfs status;
  const int got = reader_ ? fstatvfs(reader_->descriptor(), &status) : statvfs(".", &status);
  if (got != 0) return 0;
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
