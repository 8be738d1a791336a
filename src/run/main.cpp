#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "base/program_name.h"
#include "base/run_failure.h"
#include "platform/memory_reserve.h"
#include "platform/platform_factory.h"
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

/// Where and for how long the run's process works, from its command line.
tobulletin::ProcessStart processStartOf(const tobulletin::Options& options) {
  tobulletin::ProcessStart start{options.directory, {}, options.timeout, tobulletin::kTrapPause};
  for (const tobulletin::DriveMapping& drive : options.drives)
    start.drives.emplace_back(drive.letter, drive.directory);
  return start;
}

/// The program from its command line to its exit status. Run control takes over once the
/// process is ready; an allocation that fails before then throws.
int runProgram(int argc, char** argv, tobulletin::RunPlatform& platform) {
  using namespace tobulletin;
  const ParsedCommandLine line = parseCommandLine(programArguments(argc, argv));
  if (!line.options) {
    // Empty only when getopt_long's message could not be taken in, and it has told it itself.
    if (!line.usageError.empty()) platform.console().diagnose(causeLine(line.usageError));
    std::fputs("Try 'tobulletin --help' for more information.\n", stderr);
    return 2;
  }
  const Options& options = *line.options;
  if (options.help) return printInformation(platform.console(), kUsage);
  if (options.version) return printInformation(platform.console(), kVersion);

  // A failure before the run is under way is its cause line alone: there is no trap yet.
  try {
    if (const auto monitorStatus = platform.prepare(processStartOf(options))) return *monitorStatus;
  } catch (const RunFailure& failure) {
    platform.console().diagnose(causeLine(failure.what()));
    return 1;
  }
  PlatformServices services{platform.files(),       platform.console(),
                            platform.interpreter(), [&platform] { platform.lockBoard(); },
                            platform.environment(), platform.listingHelper()};
  return platform.exitStatus(runSequence(options, services));
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tobulletin;
  RunPlatform platform;
  // Run control catches every failure of the run; what reaches here is memory that ran out
  // before it took over.
  try {
    if (keepMemoryForOutOfMemory()) return runProgram(argc, argv, platform);
  } catch (const std::bad_alloc&) {
  }
  reportOutOfMemory();
  return 1;
}
