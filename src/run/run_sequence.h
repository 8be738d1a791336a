#pragma once

#include <functional>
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

/// What the run works on, set up by its first steps.
struct PreparedRun {
  ProcessSettings process;
  PlatformServices& platform;  // its console is the one runSequence is given
};

/// The run's first steps, taken before anything of the board is read: where it starts and who
/// it works as. The trap is not armed yet, so a failure here shows its cause line alone.
using PrepareRun = std::function<PreparedRun()>;

/// One whole run of the bulletin job, from its first steps to the end; every failure ends it
/// here. Returns the exit status: 0 after a good run, 1 after a failure, whose cause goes to the
/// console's diagnostics as one line, inside the error trap once `prepare` is done. A run that
/// writes nothing (a check, a preview) is the sysop's at the keyboard: it shows no progress, and
/// a failure is its cause line alone, with no bell and no pause.
int runSequence(const Options& options, Console& console, const PrepareRun& prepare);

}  // namespace tobulletin
