#include "input/configuration.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/plain_text.h"
#include "base/run_failure.h"
#include "base/shown_bytes.h"
#include "input/drive_path.h"
#include "input/field_reader.h"
#include "platform/files/path_failure.h"

namespace tobulletin {
namespace {

/// One of the three fields, as a cause names it.
struct FieldRole {
  std::string_view what;     // "the colour bulletin's path"
  std::string_view belongs;  // what its line should do: "name the colour bulletin"
};

constexpr std::string_view kConfigurationExtension = ".CFG";

constexpr FieldRole kReservedRole{"the first field", "hold a first field, which is not used"};
constexpr FieldRole kColourRole{"the colour bulletin's path", "name the colour bulletin"};
constexpr FieldRole kPlainRole{"the plain bulletin's path", "name the plain bulletin"};

/// Reads the configuration's fields in their order, each cause naming the line it is on.
class ConfigurationFields {
 public:
  explicit ConfigurationFields(SequentialFile& file, const FileName& named)
      : reader_(file, named), named_(named.described()) {}

  std::string read(const FieldRole& role) {
    if (reader_.atEndOfFields()) {
      const std::string need =
          "line " + std::to_string(line_ + 1) + " should " + std::string(role.belongs);
      throw RunFailure(line_ == 0
                           ? named_ + " is empty; " + need
                           : named_ + " ends after line " + std::to_string(line_) + "; " + need);
    }
    line_ = reader_.line();
    return std::string(reader_.readInputField());
  }

  /// Throws when the field read last cannot name a file on the board: it is empty, or holds a
  /// control byte, which DOS allows in no name and which would make a file no caller sees.
  void requirePath(const std::string& path, const FieldRole& role) const {
    const std::string where =
        "line " + std::to_string(line_) + " of " + named_ + " (" + std::string(role.what) + ")";
    if (path.empty()) throw RunFailure(where + " is empty");
    const auto control = std::find_if(path.begin(), path.end(), isControlByte);
    if (control != path.end())
      throw RunFailure(where + " holds the control byte " + plainText(std::string(1, *control)) +
                       ", which no DOS file name may hold: " + path);
  }

  /// Throws for a file saved as UTF-16, whose first field starts with its byte-order mark.
  void requireBoardText(const std::string& first) const {
    if (first.starts_with("\xff\xfe") || first.starts_with("\xfe\xff"))
      throw RunFailure(named_ +
                       " starts with a UTF-16 byte-order mark; save it as plain text, one byte a "
                       "character");
  }

 private:
  FieldReader reader_;
  std::string named_;     // described once: every cause names it
  std::size_t line_ = 0;  // the line of the field read last; 0 before the first
};

/// Whether a file of the name `hostPath` stands in the start directory, whatever it is; one that
/// cannot even be looked at is there for this purpose, and its own open failure says the most.
bool standsThere(FileSystem& files, const std::string& hostPath, const FileName& file) {
  try {
    return files.openPositioned(hostPath, file) != nullptr;
  } catch (const RunFailure&) {
    return true;
  }
}

/// What stands in the directory given with -C for a configuration that is not there: the
/// configuration files a sysop may have meant, in order, the first few of them.
std::string configurationsIn(FileSystem& files) {
  constexpr std::size_t kShown = 5;
  std::vector<std::string> found;
  for (std::string& name : files.directoryNames("."))
    if (name.size() > kConfigurationExtension.size() &&
        endsWithIgnoringAsciiCase(name, kConfigurationExtension))
      found.push_back(std::move(name));
  if (found.empty()) return ", and no configuration file (*.cfg) stands there";
  std::sort(found.begin(), found.end());
  std::string shown = ": the configuration files there are " + found[0];
  for (std::size_t i = 1; i < std::min(found.size(), kShown); ++i) shown += ", " + found[i];
  if (found.size() > kShown) shown += " and " + std::to_string(found.size() - kShown) + " more";
  return shown;
}

/// Opens the configuration. One named alone that is not there tells that the run was started
/// outside the board's directory, and the cause says where to start instead; in the directory
/// given with -C, the run started where it was told, and the cause shows what stands there.
std::unique_ptr<SequentialFile> openConfiguration(FileSystem& files, const std::string& hostPath,
                                                  const FileName& file,
                                                  const std::string& givenDirectory) {
  try {
    return files.openSequential(hostPath, file, FileOrigin::board);
  } catch (const RunFailure&) {
    if (hostPath.find('/') != std::string::npos || standsThere(files, hostPath, file)) throw;
    if (!givenDirectory.empty())
      throw RunFailure("no " + file.described() + " in directory " + givenDirectory +
                       ", given with -C" + configurationsIn(files));
    throw RunFailure("no " + file.described() + " in " + startDirectoryNamed() +
                     ": start in the board's directory, or name it with -C DIR");
  }
}

}  // namespace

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
                                 const std::vector<DriveMapping>& drives,
                                 const std::string& givenDirectory) {
  constexpr std::string_view kKind = "configuration file";
  if (path.empty()) throw RunFailure("no configuration file was named on the command line");
  const std::string hostPath = configurationHostPath(path, drives);
  const auto file =
      openConfiguration(files, hostPath, drivePathName(kKind, path, hostPath), givenDirectory);
  ConfigurationFields fields(
      *file, drivePathName(kKind, hasDriveLetter(path) ? path : file->path(), file->path()));
  BulletinConfig config;
  config.reservedField = fields.read(kReservedRole);
  fields.requireBoardText(config.reservedField);
  config.colourBulletinPath = fields.read(kColourRole);
  fields.requirePath(config.colourBulletinPath, kColourRole);
  config.plainBulletinPath = fields.read(kPlainRole);
  fields.requirePath(config.plainBulletinPath, kPlainRole);
  return config;
}

}  // namespace tobulletin
