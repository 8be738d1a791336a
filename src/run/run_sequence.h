#pragma once

#include <string>
#include <vector>

#include "input/drive_path.h"
#include "run/platform_services.h"
#include "run/run_mode.h"

namespace tobulletin {

/// What the process was started with.
struct Invocation {
  std::string commandTail;               // the arguments joined by single blanks
  std::vector<std::string> environment;  // "NAME=value" entries, in their order
  std::string listingHelper;             // the interpreter to start when COMSPEC is not set
  bool quiet = false;                    // no progress lines
  std::vector<DriveMapping> drives;      // the host directories of the board's drive letters
  std::string htmlPath;                  // the web edition's host path; empty for none
  std::string jsonPath;                  // the script edition's host path; empty for none
  RunMode mode = RunMode::replace;
};

/// One whole run of the bulletin job, from clearing the console to the end; a failure anywhere
/// ends it through the error trap. Returns the exit status: 0 after a good run, 1 after a
/// failure, whose cause goes to the console's diagnostics as one line. A run that writes nothing
/// (a check, a preview) is the sysop's at the keyboard: it shows no progress, and a failure is
/// its cause line alone, with no bell and no pause.
int runSequence(const Invocation& invocation, PlatformServices& platform);

}  // namespace tobulletin
