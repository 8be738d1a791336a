// tobulletin-shell: the command interpreter that lists the player directory for tobulletin
// where the board has none of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/parent_watch.h"
#include "platform/posix_file_system.h"
#include "platform/run_failure.h"
#include "platform/signal_handlers.h"
#include "platform/write_all.h"
#include "shell/dir_command.h"
#include "shell/dir_listing.h"
#include "shell/host_directory.h"

namespace {

using namespace tobulletin;

constexpr const char* kUsage = "Usage: tobulletin-shell /C \"dir PATTERN [>FILE]\"\n";

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (directory.ends_with('/')) return directory + name;
  return directory + '/' + name;
}

std::string listingFor(const DirCommand& command, PosixFileSystem& files) {
  std::string directory = files.resolve(command.directory);
  std::string namePattern = command.namePattern;
  // "dir users" lists what users holds, as "dir users\*.*" does.
  if (!namePattern.empty() && !hasWildcard(namePattern)) {
    const std::string named = files.resolve(joinPath(command.directory, namePattern));
    if (isDirectory(named)) {
      directory = named;
      namePattern.clear();
    }
  }
  const auto entries = readDirectory(directory);
  const std::vector<DirEntry> none;
  return formatListing(shownDirectory(directory), NamePattern(namePattern),
                       entries ? *entries : none, bytesFreeOn(entries ? directory : "."));
}

void writeToFile(PosixFileSystem& files, const std::string& path, std::string_view bytes) {
  const auto file = files.replaceOwnFile(path, "output file");
  file->write(bytes);
  file->commit();
}

}  // namespace

int main(int argc, char** argv) {
  failWritesOverTheSizeLimit();
  stopCleanlyOnTermination("tobulletin-shell");
  parentWatch::endWithParent();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::optional<std::string> text = commandTextOf(arguments);
  if (!text) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::optional<DirCommand> command = parseDirCommand(*text);
  if (!command) {
    std::fputs("Bad command or file name\r\n", stderr);
    return 1;
  }
  try {
    PosixFileSystem files;
    const std::string listing = listingFor(*command, files);
    if (command->outputPath) {
      writeToFile(files, *command->outputPath, listing);
    } else {
      writeAll(STDOUT_FILENO, listing, "standard output");
    }
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "tobulletin-shell: %s\n", failure.what());
    return 1;
  }
  return 0;
}
