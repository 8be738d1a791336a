// tobulletin-shell: the command interpreter that lists the player directory for tobulletin
// where the board has none of its own.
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
#include "platform/files/directory_lister.h"
#include "platform/memory_reserve.h"
#include "platform/platform_factory.h"
#include "shell/dir_command.h"
#include "shell/dir_listing.h"
#include "shell/shown_directory.h"

namespace {

using namespace tobulletin;

constexpr const char* kUsage = "Usage: tobulletin-shell /C \"dir PATTERN [>FILE]\"\n";

/// The directory a dir command lists. "dir users" lists what users holds, as "dir users\*.*"
/// does, and then matches every name: `namePattern` becomes empty.
std::unique_ptr<HostDirectory> listedDirectoryOf(const DirCommand& command, DirectoryLister& files,
                                                 std::string& namePattern) {
  if (!namePattern.empty() && !hasWildcard(namePattern)) {
    std::unique_ptr<HostDirectory> named = files.openDirectory(
        joinPath(command.directory == "." ? "" : command.directory, namePattern));
    if (named->exists()) {
      namePattern.clear();
      return named;
    }
  }
  return files.openDirectory(command.directory);
}

std::unique_ptr<ReplacementFile> outputFor(const DirCommand& command, DirectoryLister& files) {
  if (!command.outputPath) return files.standardOutput();
  return files.replaceOwnFile(*command.outputPath, "output file");
}

/// Writes the listing line by line through one block, so that it is never held whole.
void writeListing(const DirCommand& command, DirectoryLister& files) {
  std::string namePattern = command.namePattern;
  const std::unique_ptr<HostDirectory> directory = listedDirectoryOf(command, files, namePattern);
  const std::vector<ListedName> names = matchingNames(NamePattern(namePattern), *directory);
  OutputChannel out(outputFor(command, files));
  formatListing(shownDirectory(directory->path()), names, *directory, directory->bytesFree(), out);
  out.close();
}

/// Tells tobulletin why the listing failed, in the last line it reads from here.
void reportCause(std::string_view cause) {
  std::fputs((causeLine(cause, kHelperName) + "\n").c_str(), stderr);
}

/// The helper from its command line to its exit status; a failure throws.
int runHelper(int argc, char** argv) {
  prepareListingHelper(kHelperName);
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
  writeListing(*command, *listingHelperFiles());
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
