#include "platform/files/path_failure.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/linux_only.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

bool deniedByDirectory(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

/// The name of the owner of `path`; empty where it cannot be told.
std::string ownerOf(const std::string& path) {
  struct stat status;
  if (path.empty() || stat(path.c_str(), &status) != 0) return {};
  return userName(status.st_uid);
}

/// A directory the run may not write in, with whose it is, so the cause tells whose board the
/// run was started on: "/srv/bbs/threx, which bbs owns".
std::string withOwner(const std::string& directory, int error) {
  const std::string owner = error == EACCES || error == EPERM ? ownerOf(directory) : "";
  return owner.empty() ? directory : directory + ", which " + owner + " owns";
}

/// What a refusal refused: the directory blamed, or the file itself; empty where not known.
std::string refusedEntry(const PathBlame& blame) {
  if (blame.directory.empty()) return {};
  if (blame.kind == PathBlame::Kind::file && !blame.name.empty())
    return joinPath(blame.directory, blame.name);
  return blame.kind == PathBlame::Kind::findingName ? std::string() : blame.directory;
}

/// What comes between the file and the reason; empty when the file itself is to blame.
std::string blamed(const PathBlame& blame, int error) {
  if (blame.directory.empty()) return {};
  switch (blame.kind) {
    case PathBlame::Kind::file:
      return {};
    case PathBlame::Kind::writingInDirectory:
      return deniedByDirectory(error)
                 ? "cannot write in directory " + withOwner(blame.directory, error)
                 : "";
    case PathBlame::Kind::readingDirectory:
      return "cannot read directory " + blame.directory;
    case PathBlame::Kind::findingName:
      return "cannot find " + blame.name + " in " + blame.directory;
  }
  return {};
}

}  // namespace

std::string pathFailure(std::string_view operation, std::string_view named, int error,
                        const PathBlame& blame, std::string_view after) {
  std::string reason = blamed(blame, error);
  if (!reason.empty()) reason += ": ";
  reason += refusalReason(error, deniedByDirectory(error) ? ownerOf(refusedEntry(blame)) : "");
  reason += after;
  return operationFailure(operation, named, reason);
}

void failOnPath(std::string_view operation, std::string_view named, int error,
                const PathBlame& blame, std::string_view after) {
  throw RunFailure(pathFailure(operation, named, error, blame, after));
}

std::string absolutePathOf(int directory) {
  std::vector<char> buffer(PATH_MAX);
  if (directory == AT_FDCWD) return getcwd(buffer.data(), buffer.size()) ? buffer.data() : "";
  return linuxOnly::procSelfLink("fd/" + std::to_string(directory)).value_or("");
}

std::string modeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

void noteWhoTheRunWorksAs() {
  struct stat start;
  const std::string board = absolutePathOf(AT_FDCWD);
  const bool known = !board.empty() && stat(".", &start) == 0;
  noteWhoTheRunWorksAs(userName(geteuid()), known ? userName(start.st_uid) : "", board);
}

std::string startDirectoryNamed() {
  const std::string path = absolutePathOf(AT_FDCWD);
  return path.empty() ? "the start directory" : "the start directory " + path;
}

}  // namespace tobulletin
