#pragma once

#include <string>
#include <vector>

#include "run/options.h"
#include "run/platform_services.h"

namespace tobulletin {

/// What the run takes from the process besides its options.
struct ProcessSettings {
  std::vector<std::string> environment;  // "NAME=value" entries, in their order
  std::string listingHelper;             // the interpreter to start when COMSPEC is not set
};

/// One whole run of the bulletin job, from clearing the console to the end; a failure anywhere
/// ends it through the error trap. Returns the exit status: 0 after a good run, 1 after a
/// failure, whose cause goes to the console's diagnostics as one line. A run that writes nothing
/// (a check, a preview) is the sysop's at the keyboard: it shows no progress, and a failure is
/// its cause line alone, with no bell and no pause.
int runSequence(const Options& options, const ProcessSettings& process, PlatformServices& platform);

}  // namespace tobulletin
