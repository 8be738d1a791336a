/*
 * Walks the path with a PathWalker given the status of the current directory, then changes into
 * the descriptor the walk ended on, so the path is not looked up a second time.
 */
#include "platform/posix/start_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/path_walk.h"

namespace tobulletin {

void enterStartDirectory(const std::string& path) {
  struct stat here;
  // Taken before the walker exists, which needs it, so this failure cannot go through walker.fail
  // as the later one does.
  if (stat(".", &here) != 0) failWithSystemError("cannot open", startDirectoryNamed(), errno);
  PathWalker walker(geteuid() == 0, here, nullptr);
  const Resolved entered = walker.resolve(path, FileName("directory", path + ", given with -C"),
                                          {.operation = "cannot enter",
                                           .lookup = NameLookup::asWritten,
                                           .last = WalkPolicy::Last::entered,
                                           .followsOwnersLinks = true});
  if (fchdir(entered.directory) != 0) walker.fail(entered, errno);
}

}  // namespace tobulletin
