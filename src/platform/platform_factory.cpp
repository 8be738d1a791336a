/*
 * Ties the POSIX parts together for one run and for the listing helper. The terminal console
 * exists from construction, while the rest stays empty until prepare and lockBoard fill it; files
 * and interpreter dereference their parts unchecked, so prepare must have returned nothing first.
 * What findBoardOwner reports sets the course: with an account, the run splits under a root
 * monitor and its console and exit status go through the monitored console; without one, the
 * process keeps the terminal and its own deadline.
 */
#include "platform/platform_factory.h"

#include "base/program_name.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/board_lock.h"
#include "platform/posix/board_owner.h"
#include "platform/posix/drive_directory.h"
#include "platform/posix/environment.h"
#include "platform/posix/monitored_console.h"
#include "platform/posix/parent_watch.h"
#include "platform/posix/posix_directory_lister.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/program_location.h"
#include "platform/posix/root_monitor.h"
#include "platform/posix/spawn_interpreter.h"
#include "platform/posix/start_directory.h"
#include "platform/posix/terminal_console.h"
#include "platform/stops/stops.h"

namespace tobulletin {

// Parts are destroyed in reverse order, so the board's lock goes first and the terminal outlives
// the monitored console built on it.
struct RunPlatform::Parts {
  TerminalConsole terminal;
  std::optional<MonitoredConsole> monitored;  // under a root monitor: its console
  std::optional<PosixFileSystem> files;
  std::optional<SpawnInterpreter> interpreter;
  std::optional<BoardLock> lock;
};

RunPlatform::RunPlatform() : parts_(std::make_unique<Parts>()) {}

// Defined here because unique_ptr can delete Parts only where that type is complete.
RunPlatform::~RunPlatform() = default;

Console& RunPlatform::console() {
  if (parts_->monitored) return *parts_->monitored;
  return parts_->terminal;
}

std::optional<int> RunPlatform::prepare(const ProcessStart& start) {
  // First, so that the board's lock and every relative path are the board's.
  if (!start.directory.empty()) enterStartDirectory(start.directory);
  for (const auto& [letter, directory] : start.drives) requireDriveDirectory(letter, directory);
  failWritesToAClosedPipe();
  failWritesOverTheSizeLimit();
  stopCleanlyOnTermination(kProgramName);
  const BoardOwner owner = findBoardOwner();
  if (owner.account) {
    // A status comes back only in the monitor's part; the account's part gets nothing and goes on
    // below. The deadline is handed over here, so stopAtDeadline is left to unsplit runs.
    if (const auto monitorStatus =
            monitorAsRoot(*owner.account, parts_->terminal, {start.deadline, start.pause}))
      return monitorStatus;
    parts_->monitored.emplace(parts_->terminal);
  } else {
    stopAtDeadline(start.deadline);
  }
  parts_->files.emplace(owner.trust);
  parts_->interpreter.emplace(owner.trust);
  return std::nullopt;
}

FileSystem& RunPlatform::files() {
  return *parts_->files;
}

CommandInterpreter& RunPlatform::interpreter() {
  return *parts_->interpreter;
}

void RunPlatform::lockBoard() {
  parts_->lock.emplace();
}

std::vector<std::string> RunPlatform::environment() const {
  return environmentEntries();
}

std::string RunPlatform::listingHelper() const {
  return listingHelperPath();
}

int RunPlatform::exitStatus(int status) const {
  return parts_->monitored ? parts_->monitored->exitStatus(status) : status;
}

std::vector<std::string> programArguments(int argc, char** argv) {
  // Needs an argc of at least 1; an argc of 3 gives argv[1] and argv[2].
  return {argv + 1, argv + argc};
}

void prepareListingHelper(const char* program) {
  failWritesOverTheSizeLimit();
  stopCleanlyOnTermination(program);
  parentWatch::endWithParent();
}

std::unique_ptr<DirectoryLister> listingHelperFiles() {
  noteWhoTheRunWorksAs();
  return std::make_unique<PosixDirectoryLister>();
}

}  // namespace tobulletin
