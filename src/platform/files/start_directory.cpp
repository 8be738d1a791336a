/*
 * Makes the given path the process's current directory, walking to it through PathWalker and
 * entering what the walk opened.
 */
#include "platform/files/start_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/files/path_walk.h"

namespace tobulletin {

void enterStartDirectory(const std::string& path) {
  struct stat here;
  if (stat(".", &here) != 0) failWithSystemError("cannot open", startDirectoryNamed(), errno);
  PathWalker walker(geteuid() == 0, here);
  const FileName directory("directory", path + ", given with -C");
  Walk walk = walker.startWalk(
      path, directory,
      {.operation = "cannot enter", .lookup = NameLookup::asWritten, .followsOwnersLinks = true});
  walker.walkTo(walk, [&walker](Walk& at) { return walker.enter(at); });
  // Changing by descriptor enters the very directory the walk reached, even if the path has since
  // been renamed or pointed elsewhere.
  if (fchdir(walk.directoryFd()) != 0) walker.fail(walk, errno, true);
}

}  // namespace tobulletin
