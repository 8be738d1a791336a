#include "input/configuration.h"

#include <algorithm>

#include "input/drive_path.h"
#include "input/field_reader.h"
#include "platform/ascii_case.h"
#include "platform/run_failure.h"

namespace tobulletin {

std::string writtenConfigurationPath(std::string_view commandTail) {
  const std::size_t start = std::min(commandTail.find_first_not_of(' '), commandTail.size());
  const std::size_t end =
      std::min(commandTail.find_first_of(std::string_view("\r\0", 2), start), commandTail.size());
  return std::string(commandTail.substr(start, end - start));
}

std::string configurationPath(std::string_view commandTail) {
  return asciiUpper(writtenConfigurationPath(commandTail));
}

std::string configurationHostPath(const std::string& path,
                                  const std::vector<DriveMapping>& drives) {
  return drivePath(configurationPath(path), drives, "configuration file");
}

BulletinConfig readConfiguration(FileSystem& files, const std::string& path,
                                 const std::vector<DriveMapping>& drives) {
  constexpr std::string_view kKind = "configuration file";
  if (path.empty()) throw RunFailure("no configuration file was named on the command line");
  const std::string hostPath = configurationHostPath(path, drives);
  const std::string label = drivePathLabel(path, hostPath);
  const auto file = files.openSequential(hostPath, {kKind, label});
  FieldReader reader(*file, std::string(kKind) + " " + file->path());
  BulletinConfig config;
  config.reservedField = reader.readInputField();
  config.colourBulletinPath = reader.readInputField();
  config.plainBulletinPath = reader.readInputField();
  return config;
}

}  // namespace tobulletin
