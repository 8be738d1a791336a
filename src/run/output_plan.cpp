#include "run/output_plan.h"

#include "input/configuration.h"
#include "platform/ascii_case.h"
#include "platform/run_failure.h"

namespace tobulletin {
namespace {

using Kind = PlannedOutput::Kind;

PlannedOutput bulletin(Kind kind, std::string_view kindName, const std::string& written,
                       const std::vector<DriveMapping>& drives) {
  const std::string hostPath = drivePath(written, drives, kindName);
  return {kind, kindName, written, hostPath, false, drivePathLabel(written, hostPath), {}};
}

PlannedOutput edition(Kind kind, std::string_view kindName, const std::string& path) {
  return {kind, kindName, path, path, true, path, {}};
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

/// True when writing `later` would replace the file `earlier` names or has just made. A new
/// name is matched as the letter-case lookup would match it once the earlier file is there.
bool isOneFile(const FileIdentity& earlier, const FileIdentity& later, bool laterLooksUp) {
  if (earlier.exists && later.exists) return earlier.file == later.file;
  if (earlier.directory != later.directory) return false;
  return laterLooksUp ? sameNameIgnoringCase(earlier.name, later.name) : earlier.name == later.name;
}

std::string nameOf(const PlannedOutput& output) {
  return std::string(output.kindName) + " " + output.label;
}

[[noreturn]] void failAsOneFile(const PlannedOutput& output, const std::string& other) {
  throw RunFailure("the " + nameOf(output) + " is the " + other);
}

}  // namespace

std::vector<PlannedOutput> planOutputs(FileSystem& files, const NamedFiles& named) {
  std::vector<PlannedOutput> outputs{
      bulletin(Kind::colourBulletin, "colour bulletin", named.colourBulletin, named.drives),
      bulletin(Kind::plainBulletin, "plain bulletin", named.plainBulletin, named.drives)};
  if (!named.webEdition.empty())
    outputs.push_back(edition(Kind::webEdition, "web edition", named.webEdition));
  if (!named.scriptEdition.empty())
    outputs.push_back(edition(Kind::scriptEdition, "script edition", named.scriptEdition));

  for (PlannedOutput& output : outputs) {
    if (output.hostPath.empty())
      throw RunFailure("cannot create " + std::string(output.kindName) + ": its path is empty");
    output.identity = files.identifyReplacement(output.hostPath, {output.kindName, output.label},
                                                output.exactNames);
  }

  const std::string configurationHost =
      drivePath(configurationPath(named.configuration), named.drives, "configuration file");
  const std::string configurationLabel = drivePathLabel(named.configuration, configurationHost);
  const FileIdentity configuration = files.identifyReplacement(
      configurationHost, {"configuration file", configurationLabel}, false);
  const FileIdentity players =
      files.identifyReplacement(named.playerDirectory, "player directory", false);

  for (auto later = outputs.begin(); later != outputs.end(); ++later) {
    for (auto earlier = outputs.begin(); earlier != later; ++earlier) {
      if (!isOneFile(earlier->identity, later->identity, !later->exactNames)) continue;
      failAsOneFile(*later, earlier->label == later->label ? std::string(earlier->kindName)
                                                           : nameOf(*earlier));
    }
    if (isOneFile(configuration, later->identity, !later->exactNames))
      failAsOneFile(*later, "configuration file " + configurationLabel);
    if (players.exists && later->identity.exists && later->identity.file == players.file)
      failAsOneFile(*later, "player directory " + named.playerDirectory);
    if (players.exists && later->identity.directory == players.file)
      throw RunFailure("the " + nameOf(*later) + " lies in the player directory " +
                       named.playerDirectory + ", among the player files");
  }
  return outputs;
}

}  // namespace tobulletin
