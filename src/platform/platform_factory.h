#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/directory_lister.h"
#include "platform/files/file_system.h"
#include "platform/process/command_interpreter.h"
#include "platform/terminal/console.h"

namespace tobulletin {

/// Where and for how long the process of a run works.
struct ProcessStart {
  std::string directory;  // the game's directory given with -C; empty for the current one
  /// The directories that --drive maps letters to, checked before anything of the board is read.
  std::vector<std::pair<char, std::string>> drives;
  std::chrono::seconds deadline{0};    // the longest the run may take; 0 for no limit
  std::chrono::milliseconds pause{0};  // the trap's pause, for a root monitor to make itself
};

/// The platform of the machine the program runs on, for one run of tobulletin: the sysop's
/// console from the start, and the rest of what a run uses of the system once the process is
/// ready for it.
class RunPlatform {
 public:
  RunPlatform();
  ~RunPlatform();
  RunPlatform(const RunPlatform&) = delete;
  RunPlatform& operator=(const RunPlatform&) = delete;

  /// The sysop's console: the terminal's, or, for the part of a run that works under a root
  /// monitor, the monitor's.
  Console& console();

  /// Makes the process ready for the run, before anything of the board is read: where it
  /// starts, its signals and deadline, and who it works as. A run of root's that works as
  /// another account is split here: the root monitor's part ends in the exit status returned,
  /// while the part that works as the account goes on, with nothing returned. Throws RunFailure.
  std::optional<int> prepare(const ProcessStart& start);

  // The run's services, once prepare has returned nothing.
  FileSystem& files();
  CommandInterpreter& interpreter();
  /// Takes the board's lock in the start directory for the rest of the run.
  void lockBoard();
  /// The process's environment, "NAME=value" entries in their order.
  std::vector<std::string> environment() const;
  /// Where tobulletin-shell, the listing helper, is, as an absolute path.
  std::string listingHelper() const;
  /// The exit status that ends the process after a run that ended with `status`.
  int exitStatus(int status) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

/// The program's arguments after its name, as the sysop gave them. On Windows they are read
/// from the UTF-16 command line into UTF-8, so that a path may hold any character at all.
std::vector<std::string> programArguments(int argc, char** argv);

/// Makes the listing helper's process ready: a stop ends it as it ends a run, naming
/// `program`, and it ends with the tobulletin that started it.
void prepareListingHelper(const char* program);

/// What the listing helper lists with, as whoever tobulletin works as, whom a refusal names.
std::unique_ptr<DirectoryLister> listingHelperFiles();

}  // namespace tobulletin
