// shellapi.h needs what windows.h declares.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "base/program_name.h"
#include "platform/platform_factory.h"
#include "platform/stops/stops.h"
#include "platform/windows/board_lock.h"
#include "platform/windows/process_start.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_environment.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_interpreter.h"

namespace tobulletin {

// On Windows the run works as the account that starts it: there is no owner to become, no root
// rule and no monitor, and the board's interpreter is always cmd.exe or the one COMSPEC names.
struct RunPlatform::Parts {
  WindowsConsole console;
  std::optional<WindowsFileSystem> files;
  WindowsInterpreter interpreter;
  std::optional<WindowsBoardLock> lock;
};

RunPlatform::RunPlatform() : parts_(std::make_unique<Parts>()) {}

RunPlatform::~RunPlatform() = default;

Console& RunPlatform::console() {
  return parts_->console;
}

std::optional<int> RunPlatform::prepare(const ProcessStart& start) {
  // First, so that the board's lock and every relative path are the board's.
  if (!start.directory.empty()) enterStartDirectory(start.directory);
  for (const auto& [letter, directory] : start.drives) requireDriveDirectory(letter, directory);
  failWritesToAClosedPipe();
  failWritesOverTheSizeLimit();
  stopCleanlyOnTermination(kProgramName);
  stopAtDeadline(start.deadline);
  parts_->files.emplace();
  return std::nullopt;
}

FileSystem& RunPlatform::files() {
  return *parts_->files;
}

CommandInterpreter& RunPlatform::interpreter() {
  return parts_->interpreter;
}

void RunPlatform::lockBoard() {
  parts_->lock.emplace();
}

std::vector<std::string> RunPlatform::environment() const {
  return windowsEnvironment();
}

std::string RunPlatform::listingHelper() const {
  return systemInterpreterPath();
}

int RunPlatform::exitStatus(int status) const {
  return status;
}

std::vector<std::string> programArguments(int, char**) {
  // The UTF-16 command line, since argv holds it in the ANSI code page, which may have no
  // character for a name that the system holds.
  int count = 0;
  wchar_t** const words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) arguments.push_back(utf8OfWide(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace tobulletin
