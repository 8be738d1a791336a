#pragma once

#include <chrono>

#include "run/options.h"
#include "run/platform_services.h"

namespace tobulletin {

/// How long the trap waits for a key: 73 ticks of the PC's 18.2 Hz clock.
inline constexpr std::chrono::milliseconds kTrapPause{4011};

/// One whole run of the bulletin job on a process made ready for it (where it starts and who it
/// works as), from clearing the screen to the end; every failure ends it here. Returns the exit
/// status: 0 after a good run, 1 after a failure, whose cause goes to the console's diagnostics
/// as one line inside the error trap. A run that writes nothing (a check, a preview) is the
/// sysop's at the keyboard: it shows no progress, and a failure is its cause line alone, with
/// no bell and no pause.
int runSequence(const Options& options, PlatformServices& platform);

}  // namespace tobulletin
