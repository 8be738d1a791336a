#include "input/directory_scan.h"

#include "base/run_failure.h"
#include "input/excluded_players.h"
#include "input/field_reader.h"
#include "input/listing_command.h"
#include "input/listing_formats.h"
#include "input/player_file.h"

namespace tobulletin {
namespace {

constexpr std::string_view kListingCommand = "dir users\\*.dat >userlist.txt";
constexpr std::string_view kListingFile = "userlist.txt";
constexpr std::string_view kListingKind = "listing file";

/// Opens the listing the interpreter made. The board's own interpreter reports no failure, so
/// one that made none is named, with the command it was given.
std::unique_ptr<SequentialFile> openListing(FileSystem& files, const InterpreterProgram& program) {
  const std::string path(kListingFile);
  try {
    return files.openSequential(path, kListingKind, FileOrigin::run);
  } catch (const RunFailure&) {
    if (program.kind != InterpreterProgram::Kind::board || files.openPositioned(path, kListingKind))
      throw;
    throw RunFailure("the COMSPEC interpreter " + program.path + " made no " +
                     FileName(kListingKind, path).described() + ": it must run the command " +
                     std::string(kListingCommand) + std::string(kWithoutComspec));
  }
}

}  // namespace

void scanPlayerDirectory(FileSystem& files, CommandInterpreter& interpreter,
                         const InterpreterProgram& program, PlayerTable& table,
                         ExcludedPlayers& excluded) {
  const std::string path(kListingFile);
  // An interpreter that fails to write a listing must never leave an old one to be read as
  // this run's; every one of another letter case would be found in its place.
  while (files.removeFile(path, kListingKind, MissingFile::isFine)) {
  }
  // From here on a listing in the start directory is this run's own, for a stop to remove. One
  // that a failure leaves is removed by the next run, as one a killed run leaves.
  const auto listingRemovedOnStop = files.removeOnStop(path);
  // The player directory's names, which every player's lookup needs, are read while the
  // listing is made, so that the run does not wait for the one and then the other.
  runListingCommand(interpreter, program, kListingCommand,
                    [&files] { files.readNamesAhead(std::string(kPlayerDirectory)); });
  {
    const auto listing = openListing(files, program);
    const FileName listed(kListingKind, listing->path());
    FieldReader reader(*listing, listed);
    ListingFormats formats;
    while (!reader.atEndOfData()) {
      // A player left out never enters the table, so no turn of the loop ever opens its file.
      if (const auto stem = formats.stemOf(reader.readInputField());
          stem && !excluded.leavesOut(*stem)) {
        Player& player = table.players.emplace_back();
        player.fileStem = ShortText<kDosStemWidth>::from(*stem);
      }
    }
    // Ten empty ranks from a listing whose players were all missed would pass for an empty
    // board; the listing is left for the sysop to look at.
    if (table.playerCount() == 0 && formats.metUnreadPlayerFile())
      throw RunFailure(
          "the format of " + listed.described() +
          " was not understood: it names .DAT files, but neither in dir's own "
          "form nor in cmd.exe's" +
          (program.kind == InterpreterProgram::Kind::board ? std::string(kWithoutComspec) : ""));
  }
  files.removeFile(path, kListingKind, MissingFile::fails);
}

}  // namespace tobulletin
