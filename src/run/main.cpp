#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/program_name.h"
#include "base/run_failure.h"
#include "platform/posix/board_lock.h"  // until the factory
#include "platform/posix/drive_directory.h"  // until the factory
#include "platform/posix/posix_file_system.h"  // until the factory
#include "platform/posix/start_directory.h"  // until the factory
#include "platform/process/board_owner.h"
#include "platform/process/environment.h"
#include "platform/process/memory_reserve.h"
#include "platform/process/program_location.h"
#include "platform/process/root_monitor.h"
#include "platform/process/spawn_interpreter.h"
#include "platform/stops/stop_signals.h"
#include "platform/terminal/monitored_console.h"
#include "platform/terminal/terminal_console.h"
#include "run/options.h"
#include "run/run_sequence.h"

namespace {

constexpr const char* kUsage =
    "Usage: tobulletin [OPTION]... CONFIGURATION-FILE\n"
    "\n"
    "Ranks the ten players of \"Threx & Olvane\" with the most experience and\n"
    "writes the colour and the plain bulletin named in CONFIGURATION-FILE. Run it\n"
    "in the directory that holds the game's \"users\" directory, or name that\n"
    "directory with -C.\n"
    "\n"
    "  -C, --directory=DIR      start in DIR, the game's directory\n"
    "      --drive=LETTER:DIR   find the configuration's paths on drive LETTER\n"
    "                           under DIR (repeatable), e.g. --drive=C:/srv/bbs\n"
    "      --html=FILE          also write the HTML edition of the top ten to FILE\n"
    "      --json=FILE          also write the JSON edition of the top ten to FILE\n"
    "      --exclude=NAME       leave out the player file NAME.DAT, in any letter\n"
    "                           case: it is never opened or ranked (repeatable)\n"
    "  -n, --check              do all but write: show where each file would go,\n"
    "                           then the top ten; a failure shows its cause alone\n"
    "      --preview[=KIND]     write no file, but show the colour bulletin (or,\n"
    "                           with KIND plain, the plain one) on a UTF-8 terminal\n"
    "      --timeout=SECONDS    stop a run that has not ended after SECONDS, 600\n"
    "                           unless given, and fail; 0 for no limit\n"
    "  -q, --quiet              print no progress lines; a failure still shows\n"
    "  -h, --help               print this help and exit\n"
    "  -V, --version            print the version and exit\n"
    "      --                   end the options; what follows is CONFIGURATION-FILE\n"
    "\n"
    "Exit status: 0 after a good run, 1 after a failure, whose cause goes to\n"
    "standard error, 2 after a usage error, 128+N after signal N.\n"
    "\n"
    "The manual, man tobulletin, describes the files and the exit status in full.\n";

constexpr const char* kVersion =
    "tobulletin " TOBULLETIN_VERSION
    "\n"
    "Copyright (C) 2026 The tobulletin developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

/// Writes `text` to standard output; 1 when it cannot, as for /dev/full.
int printInformation(tobulletin::Console& console, const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    const std::string reason = std::strerror(errno);
    console.diagnose(tobulletin::causeLine("cannot write to standard output: " + reason));
    return 1;
  }
  return 0;
}

/// What the run works with once the process is ready for it.
struct PreparedProcess {
  std::optional<tobulletin::MonitoredConsole> monitored;  // under a root monitor: its console
  std::optional<tobulletin::PosixFileSystem> files;
  std::optional<tobulletin::SpawnInterpreter> interpreter;
};

/// Makes the process ready for the run, before anything of the board is read: where it starts,
/// its signals and deadline, and who it works as. A run of root's that works as another account
/// is split here: the root monitor's part ends in the status returned, while the part that
/// works as the account goes on, its console the monitor's. Throws RunFailure.
std::optional<int> prepareProcess(const tobulletin::Options& options,
                                  tobulletin::TerminalConsole& console, PreparedProcess& prepared) {
  using namespace tobulletin;
  // First, so that the board's lock and every relative path are the board's.
  if (!options.directory.empty()) enterStartDirectory(options.directory);
  for (const DriveMapping& drive : options.drives)
    requireDriveDirectory(drive.letter, drive.directory);
  // A console that has gone away (a closed pipe) must not end the job before its bulletins.
  signal(SIGPIPE, SIG_IGN);
  failWritesOverTheSizeLimit();
  stopCleanlyOnTermination(kProgramName);
  const BoardOwner owner = findBoardOwner();
  if (owner.account) {
    if (const auto monitorStatus =
            monitorAsRoot(*owner.account, console, {options.timeout, kTrapPause}))
      return monitorStatus;
    prepared.monitored.emplace(console);
  } else {
    stopAtDeadline(options.timeout);
  }
  prepared.files.emplace(owner.trust);
  prepared.interpreter.emplace(owner.trust);
  return std::nullopt;
}

/// The program from its command line to its exit status. Run control takes over once the
/// process is ready; an allocation that fails before then throws.
int runProgram(int argc, char** argv, tobulletin::TerminalConsole& console) {
  using namespace tobulletin;
  const ParsedCommandLine line = parseCommandLine({argv + 1, argv + argc});
  if (!line.options) {
    // Empty only when getopt_long's message could not be taken in, and it has told it itself.
    if (!line.usageError.empty()) console.diagnose(causeLine(line.usageError));
    std::fputs("Try 'tobulletin --help' for more information.\n", stderr);
    return 2;
  }
  const Options& options = *line.options;
  if (options.help) return printInformation(console, kUsage);
  if (options.version) return printInformation(console, kVersion);

  PreparedProcess prepared;
  try {
    if (const auto monitorStatus = prepareProcess(options, console, prepared))
      return *monitorStatus;
  } catch (const RunFailure& failure) {
    console.diagnose(causeLine(failure.what()));
    return 1;
  }
  std::optional<BoardLock> lock;
  PlatformServices platform{
      *prepared.files,
      prepared.monitored ? static_cast<Console&>(*prepared.monitored) : console,
      *prepared.interpreter,
      [&lock] { lock.emplace(); },
      environmentEntries(),
      listingHelperPath()};
  const int status = runSequence(options, platform);
  return prepared.monitored ? prepared.monitored->exitStatus(status) : status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tobulletin;
  TerminalConsole console;
  // Run control catches every failure of the run; what reaches here is memory that ran out
  // before it took over.
  try {
    if (keepMemoryForOutOfMemory()) return runProgram(argc, argv, console);
  } catch (const std::bad_alloc&) {
  }
  reportOutOfMemory();
  return 1;
}
