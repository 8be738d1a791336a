// tobulletin-shell: the command interpreter that lists the player directory for tobulletin
// where the board has none of its own.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_path.h"
#include "base/program_name.h"
#include "base/run_failure.h"
#include "output/output_channel.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/write_all.h"
#include "platform/process/memory_reserve.h"
#include "platform/process/parent_watch.h"
#include "platform/stops/stop_signals.h"
#include "shell/dir_command.h"
#include "shell/dir_listing.h"
#include "shell/host_directory.h"

namespace {

using namespace tobulletin;

constexpr const char* kUsage = "Usage: tobulletin-shell /C \"dir PATTERN [>FILE]\"\n";

/// The directory a dir command lists. "dir users" lists what users holds, as "dir users\*.*"
/// does, and then matches every name: `namePattern` becomes empty.
HostDirectory listedDirectoryOf(const DirCommand& command, DirectoryLister& files,
                                std::string& namePattern) {
  if (!namePattern.empty() && !hasWildcard(namePattern)) {
    HostDirectory named(files,
                        joinPath(command.directory == "." ? "" : command.directory, namePattern));
    if (named.exists()) {
      namePattern.clear();
      return named;
    }
  }
  return HostDirectory(files, command.directory);
}

/// Standard output as the listing's file: written as it goes, with nothing to put in place.
class StandardOutput : public ReplacementFile {
 public:
  void write(std::string_view bytes) override {
    writeAll(STDOUT_FILENO, bytes, FileName("standard output"));
  }
  void commit() override {}
  void discard() override {}
};

std::unique_ptr<ReplacementFile> outputFor(const DirCommand& command, DirectoryLister& files) {
  if (!command.outputPath) return std::make_unique<StandardOutput>();
  return files.replaceOwnFile(*command.outputPath, "output file");
}

/// Writes the listing line by line through one block, so that it is never held whole.
void writeListing(const DirCommand& command, DirectoryLister& files) {
  std::string namePattern = command.namePattern;
  HostDirectory directory = listedDirectoryOf(command, files, namePattern);
  const std::vector<ListedName> names = matchingNames(NamePattern(namePattern), directory);
  OutputChannel out(outputFor(command, files));
  formatListing(shownDirectory(directory.path()), names, directory, directory.bytesFree(), out);
  out.close();
}

/// Tells tobulletin why the listing failed, in the last line it reads from here.
void reportCause(std::string_view cause) {
  std::fputs((causeLine(cause, kHelperName) + "\n").c_str(), stderr);
}

/// The helper from its command line to its exit status; a failure throws.
int runHelper(int argc, char** argv) {
  failWritesOverTheSizeLimit();
  stopCleanlyOnTermination(kHelperName);
  parentWatch::endWithParent();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Asked for, the usage is the answer rather than an error.
  if (arguments == std::vector<std::string>{"--help"})
    return std::fputs(kUsage, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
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
  // The listing is made as whoever tobulletin works as, whom a refusal names.
  noteWhoTheRunWorksAs();
  PosixFileSystem files;
  writeListing(*command, files);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // tobulletin shows the last line written here as the cause of a failed listing.
  try {
    if (keepMemoryForOutOfMemory()) return runHelper(argc, argv);
  } catch (const RunFailure& failure) {
    reportCause(failure.what());
    return 1;
  } catch (const std::bad_alloc&) {
  }
  reportOutOfMemory(kHelperName);
  return 1;
}
