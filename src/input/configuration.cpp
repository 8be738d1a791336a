#include "input/configuration.h"

#include "input/drive_path.h"
#include "input/field_reader.h"
#include "platform/ascii_case.h"
#include "platform/run_failure.h"

namespace tobulletin {

std::string configurationPath(std::string_view commandTail) {
  std::string path;
  std::size_t at = commandTail.find_first_not_of(' ');
  for (; at < commandTail.size(); ++at) {
    const char c = commandTail[at];
    if (c == '\r' || c == '\0') break;
    path += asciiUpper(c);
  }
  return path;
}

BulletinConfig readConfiguration(FileSystem& files, const std::string& path,
                                 const std::vector<DriveMapping>& drives) {
  constexpr std::string_view kKind = "configuration file";
  if (path.empty()) throw RunFailure("no configuration file was named on the command line");
  const auto file = files.openSequential(drivePath(path, drives, kKind), kKind);
  FieldReader reader(*file, std::string(kKind) + " " + path);
  BulletinConfig config;
  config.reservedField = reader.readInputField();
  config.colourBulletinPath = reader.readInputField();
  config.plainBulletinPath = reader.readInputField();
  return config;
}

}  // namespace tobulletin
