#include "run/output_plan.h"

#include "base/ascii_case.h"
#include "base/run_failure.h"
#include "input/configuration.h"
#include "platform/files/host_names.h"

namespace tobulletin {
namespace {

using Kind = PlannedOutput::Kind;

/// `written` is the board's path, or, for an edition, the sysop's: `hostWritten` as the host
/// names it.
PlannedOutput onDrive(Kind kind, std::string_view kindName, const std::string& written,
                      const std::string& hostWritten, const std::vector<DriveMapping>& drives) {
  const std::string hostPath = drivePath(hostWritten, drives, kindName);
  return {
      kind, drivePathName(kindName, written, hostPath), hostPath, NameLookup::anyLetterCase, {}};
}

/// A bulletin's path is the board's, in its code page.
PlannedOutput bulletin(Kind kind, std::string_view kindName, const std::string& written,
                       const std::vector<DriveMapping>& drives) {
  return onDrive(kind, kindName, written, hostNameOf(written), drives);
}

/// An edition's path is the host's as given, unless it is on a drive letter of the board's.
PlannedOutput edition(const EditionOption& option, const std::string& path,
                      const std::vector<DriveMapping>& drives) {
  PlannedOutput output =
      hasDriveLetter(path)
          ? onDrive(Kind::edition, option.kind, path, path, drives)
          : PlannedOutput{Kind::edition, {option.kind, path}, path, NameLookup::asWritten, {}};
  output.edition = option.edition;
  return output;
}

/// True when writing `later` would replace the file `earlier` names or has just made. A new
/// name is matched as the letter-case lookup would match it once the earlier file is there.
bool isOneFile(const FileIdentity& earlier, const FileIdentity& later, NameLookup laterLookup) {
  if (earlier.exists && later.exists) return earlier.file == later.file;
  if (earlier.directory != later.directory) return false;
  return laterLookup == NameLookup::anyLetterCase ? equalIgnoringAsciiCase(earlier.name, later.name)
                                                  : earlier.name == later.name;
}

[[noreturn]] void failAsOneFile(const PlannedOutput& output, const std::string& other) {
  throw RunFailure("the " + output.file.described() + " is the " + other);
}

/// What the run reads, which no output may be.
struct ReadFiles {
  FileIdentity configuration;
  FileName configurationFile{"configuration file"};
  FileIdentity players;
  FileName playerDirectory{"player directory"};
};

ReadFiles readFilesOf(FileSystem& files, const NamedFiles& named) {
  ReadFiles read;
  const std::string host = configurationHostPath(named.configuration, named.drives);
  read.configurationFile = drivePathName("configuration file", named.configuration, host);
  read.configuration =
      files.identifyReplacement(host, read.configurationFile, NameLookup::anyLetterCase);
  read.players = files.identifyReplacement(std::string(named.playerDirectory), "player directory",
                                           NameLookup::anyLetterCase);
  read.playerDirectory.written = named.playerDirectory;
  return read;
}

/// Throws when `later` is an output before it, or what the run reads, or a directory.
void requireApart(const std::vector<PlannedOutput>& outputs, const PlannedOutput& later,
                  const ReadFiles& read) {
  const FileIdentity& identity = later.identity;
  for (const PlannedOutput& earlier : outputs) {
    if (&earlier == &later) break;
    // A device or a FIFO keeps nothing to lose: both outputs go there in turn, as to /dev/null
    // for a board that wants only its HTML edition.
    if (earlier.identity.inPlace && identity.inPlace) continue;
    if (!isOneFile(earlier.identity, identity, later.lookup)) continue;
    const bool sameWords = earlier.file.written == later.file.written;
    failAsOneFile(later, sameWords ? std::string(earlier.file.kind) : earlier.file.described());
  }
  if (isOneFile(read.configuration, identity, later.lookup))
    failAsOneFile(later, read.configurationFile.described());
  if (read.players.exists && identity.exists && identity.file == read.players.file)
    failAsOneFile(later, read.playerDirectory.described());
  if (!identity.cannotReplace.empty()) throw RunFailure(identity.cannotReplace);
  if (read.players.exists && identity.directory == read.players.file)
    throw RunFailure("the " + later.file.described() + " lies in the " +
                     read.playerDirectory.described() + ", among the player files");
}

}  // namespace

std::vector<PlannedOutput> planOutputs(FileSystem& files, const NamedFiles& named) {
  std::vector<PlannedOutput> outputs{
      bulletin(Kind::colourBulletin, "colour bulletin", named.colourBulletin, named.drives),
      bulletin(Kind::plainBulletin, "plain bulletin", named.plainBulletin, named.drives)};
  for (const EditionOption& option : kEditionOptions)
    if (const auto path = named.editions.find(option.edition); path != named.editions.end())
      outputs.push_back(edition(option, path->second, named.drives));
  for (PlannedOutput& output : outputs) {
    if (output.hostPath.empty())
      throw RunFailure("cannot create " + output.file.described() + ": its path is empty");
    output.identity = files.identifyReplacement(output.hostPath, output.file, output.lookup);
  }
  // A board may name one file for both bulletins to keep only one: the plain bulletin, written
  // over the colour one, is what every run has left there, under the colour one's name, so it
  // alone is written, there.
  if (isOneFile(outputs[0].identity, outputs[1].identity, NameLookup::anyLetterCase) &&
      !(outputs[0].identity.inPlace && outputs[1].identity.inPlace)) {
    outputs[1].hostPath = outputs[0].hostPath;
    outputs[1].identity = outputs[0].identity;
    outputs.erase(outputs.begin());
  }
  const ReadFiles read = readFilesOf(files, named);
  for (const PlannedOutput& output : outputs) requireApart(outputs, output, read);
  return outputs;
}

}  // namespace tobulletin
