#include "input/drive_path.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/files/host_path.h"
#include "platform/run_failure.h"

namespace tobulletin {
namespace {

bool isAsciiLetter(char c) {
  return asciiUpper(c) >= 'A' && asciiUpper(c) <= 'Z';
}

bool hasDriveLetter(const std::string& path) {
  return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':';
}

}  // namespace

std::string drivePath(const std::string& path, const std::vector<DriveMapping>& drives,
                      std::string_view kind) {
  if (!hasDriveLetter(path)) return hostPath(path);
  const char letter = asciiUpper(path[0]);
  const auto mapping = std::find_if(drives.rbegin(), drives.rend(),
                                    [&](const DriveMapping& d) { return d.letter == letter; });
  if (mapping == drives.rend())
    throw RunFailure(std::string(kind) + " " + path + " is on drive " + letter +
                     ":, which no --drive option maps to a directory (give --drive=" + letter +
                     ":DIRECTORY)");
  // "C:TOPTEN.ANS", relative to the drive's current directory, is taken from its top as well.
  std::string rest = hostPath(path.substr(2));
  if (!rest.starts_with('/')) rest.insert(0, 1, '/');
  std::string directory = mapping->directory;
  while (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
  if (directory == "/") return rest;
  return directory + rest;
}

std::string drivePathLabel(const std::string& path, const std::string& hostPath) {
  if (!hasDriveLetter(path)) return path;
  return path + " (" + hostPath + ")";
}

}  // namespace tobulletin
