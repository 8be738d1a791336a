#pragma once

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
  bool quiet = false;                // no progress lines
  std::string directory;             // -C: where the run starts; empty for the current one
  std::vector<DriveMapping> drives;  // --drive, in the order given
  std::string htmlPath;              // --html: the web edition's host path; empty for none
  std::string jsonPath;              // --json: the script edition's host path; empty for none
  std::string commandTail;           // the operands joined by single blanks
  RunMode mode = RunMode::replace;   // -n, --check and --preview: a run that writes nothing
};

/// The command line read, or the reason it cannot be (a usage error).
struct ParsedCommandLine {
  std::optional<Options> options;
  std::string usageError;  // e.g. "unrecognized option '--x'"; empty when options is set
};

/// Reads `arguments` (without the program's name) in the GNU style with getopt_long: options are
/// case-sensitive and may stand among the operands; "--" ends them.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace tobulletin
