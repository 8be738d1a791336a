#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/configuration.h"
#include "platform/board_lock.h"
#include "platform/posix_file_system.h"
#include "platform/program_location.h"
#include "platform/spawn_interpreter.h"
#include "platform/terminal_console.h"
#include "run/run_sequence.h"

extern char** environ;

namespace {

constexpr const char* kUsage =
    "Usage: tobulletin CONFIGURATION-FILE\n"
    "\n"
    "Ranks the ten players of \"Threx & Olvane\" with the most experience and writes the\n"
    "colour and the plain bulletin named in CONFIGURATION-FILE. Run it in the directory that\n"
    "holds the game's \"users\" directory.\n"
    "\n"
    "Exit status: 0 after a good run, 1 after a failure, whose cause goes to standard error.\n";

std::string commandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::vector<std::string> environmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tobulletin;
  const std::string tail = commandTail(argc, argv);
  const std::string option = configurationPath(tail);
  if (option == "--HELP") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (option == "--VERSION") {
    std::puts("tobulletin " TOBULLETIN_VERSION);
    return 0;
  }

  // A console that has gone away (a closed pipe) must not end the job before its bulletins.
  signal(SIGPIPE, SIG_IGN);
  const BoardLock lock;
  PosixFileSystem files;
  TerminalConsole console;
  SpawnInterpreter interpreter;
  PlatformServices platform{files, console, interpreter};
  const Invocation invocation{tail, environmentEntries(), listingHelperPath()};
  return runSequence(invocation, platform);
}
