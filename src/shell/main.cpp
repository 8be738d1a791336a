// tobulletin-shell: the command interpreter that lists the player directory for tobulletin
// where the board has none of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_channel.h"
#include "platform/files/posix_file_system.h"
#include "platform/files/write_all.h"
#include "platform/process/parent_watch.h"
#include "platform/run_failure.h"
#include "platform/stops/signal_handlers.h"
#include "platform/terminal/plain_text.h"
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

/// The directory a dir command lists and the pattern its names must match.
struct ListedPlace {
  std::string directory;
  std::string namePattern;
};

ListedPlace listedPlaceOf(const DirCommand& command, PosixFileSystem& files) {
  ListedPlace place{files.resolve(command.directory), command.namePattern};
  // "dir users" lists what users holds, as "dir users\*.*" does.
  if (!place.namePattern.empty() && !hasWildcard(place.namePattern)) {
    const std::string named = files.resolve(
        joinPath(command.directory == "." ? "" : command.directory, place.namePattern));
    if (isDirectory(named)) place = {named, ""};
  }
  return place;
}

/// Standard output as the listing's file: written as it goes, with nothing to put in place.
class StandardOutput : public ReplacementFile {
 public:
  void write(std::string_view bytes) override { writeAll(STDOUT_FILENO, bytes, "standard output"); }
  void commit() override {}
  void discard() override {}
};

std::unique_ptr<ReplacementFile> outputFor(const DirCommand& command, PosixFileSystem& files) {
  if (!command.outputPath) return std::make_unique<StandardOutput>();
  return files.replaceOwnFile(*command.outputPath, "output file");
}

/// Writes the listing line by line through one block, so that it is never held whole.
void writeListing(const DirCommand& command, PosixFileSystem& files) {
  const ListedPlace place = listedPlaceOf(command, files);
  HostDirectory directory(place.directory);
  const std::vector<ListedName> names = matchingNames(NamePattern(place.namePattern), directory);
  OutputChannel out(outputFor(command, files));
  formatListing(shownDirectory(place.directory), names, directory,
                bytesFreeOn(directory.exists() ? place.directory : "."), out);
  out.close();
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
    writeListing(*command, files);
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "tobulletin-shell: %s\n", plainText(failure.what()).c_str());
    return 1;
  }
  return 0;
}
