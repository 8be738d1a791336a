#include "input/drive_path.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/host_names.h"

namespace tobulletin {
namespace {

/// `path`, from the top of a drive, with "." and ".." taken away as DOS takes them: ".." at the
/// top of the drive stays there, so no path on a drive reaches above its directory.
std::string withinDrive(std::string_view path) {
  std::vector<std::string_view> names;
  for (const std::string_view name : pathNames(path)) {
    if (name != "..")
      names.push_back(name);
    else if (!names.empty())
      names.pop_back();
  }
  std::string result;
  for (const std::string_view name : names) (result += '/') += name;
  // A path that names a directory ("C:", "C:\BBS\") keeps saying so.
  if (names.empty() || path.ends_with('/') || path.ends_with("/.") || path.ends_with("/.."))
    result += '/';
  return result;
}

}  // namespace

bool hasDriveLetter(std::string_view path) {
  return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':';
}

bool hasUnmappedDrive(std::string_view path, const std::vector<DriveMapping>& drives) {
  return hasDriveLetter(path) && !kDriveLettersAreTheHosts &&
         std::none_of(drives.begin(), drives.end(),
                      [&](const DriveMapping& d) { return d.letter == asciiUpper(path[0]); });
}

std::string unmappedDrive(const FileName& file) {
  const char letter = asciiUpper(file.written[0]);
  return file.described() + " is on drive " + letter +
         ":, which no --drive option maps to a directory (give --drive=" + letter + ":DIRECTORY)";
}

std::string drivePath(const std::string& path, const std::vector<DriveMapping>& drives,
                      std::string_view kind) {
  if (!hasDriveLetter(path)) return hostPath(path);
  const char letter = asciiUpper(path[0]);
  const auto mapping = std::find_if(drives.rbegin(), drives.rend(),
                                    [&](const DriveMapping& d) { return d.letter == letter; });
  if (mapping == drives.rend()) {
    if (kDriveLettersAreTheHosts) return hostPath(path);
    throw RunFailure(unmappedDrive(FileName(kind, path)));
  }
  // "C:TOPTEN.ANS", relative to the drive's current directory, is taken from its top as well.
  const std::string rest = withinDrive(hostPath(path.substr(2)));
  std::string directory = mapping->directory;
  while (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
  if (directory == "/") return rest;
  return directory + rest;
}

FileName drivePathName(std::string_view kind, const std::string& path,
                       const std::string& hostPath) {
  // A drive of the host's own is where the path says: nothing to show beside it.
  const bool mapped = hasDriveLetter(path) && hostPath != tobulletin::hostPath(path);
  return {kind, path, mapped ? hostPath : std::string()};
}

}  // namespace tobulletin
