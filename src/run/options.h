#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "input/drive_path.h"
#include "run/run_mode.h"

namespace tobulletin {

/// What the command line asks of one run.
struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;                      // no progress lines
  std::string directory;                   // -C: where the run starts; empty for the current one
  std::vector<DriveMapping> drives;        // --drive, in the order given
  std::string htmlPath;                    // --html: the HTML edition's host path; empty for none
  std::string jsonPath;                    // --json: the JSON edition's host path; empty for none
  std::vector<std::string> excludedStems;  // --exclude: players left out of the ranking
  std::string commandTail;                 // the operands joined by single blanks
  RunMode mode = RunMode::replace;         // -n, --check and --preview: a run that writes nothing
  std::chrono::seconds timeout{600};  // --timeout: the longest the run may take; 0 for no limit
};

/// The command line read, or nothing after a usage error.
struct ParsedCommandLine {
  std::optional<Options> options;
  /// The cause of a usage error: getopt_long's own message, or ours, e.g. for a drive mapping of
  /// the wrong form.
  std::string usageError;
};

/// Reads `arguments` (without the program's name) in the GNU style with getopt_long: options are
/// case-sensitive, may stand among the operands and may be abbreviated; "--" ends them. A
/// usage error of getopt_long's own keeps its words, as "unrecognized option '--x'"; nothing is
/// written to standard error here.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace tobulletin
