/*
 * Supplies what path failures are worded with on POSIX: the owner of a path, the absolute path of
 * an open directory, and a mode as octal text. An empty string stands for whatever cannot be told,
 * and startDirectoryNamed picks its wording by it.
 */
#include "platform/files/path_failure.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/run_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/linux_only.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

/// The name of the owner of `path`; empty where it cannot be told.
std::string ownerOf(const std::string& path) {
  struct stat status;
  if (path.empty() || stat(path.c_str(), &status) != 0) return {};
  return userName(status.st_uid);
}

}  // namespace

std::string pathFailure(std::string_view operation, std::string_view named, int error,
                        const PathBlame& blame, std::string_view after) {
  return pathFailureNamingOwners(operation, named, error, blame, after, ownerOf);
}

std::string absolutePathOf(int directory) {
  std::vector<char> buffer(PATH_MAX);
  if (directory == AT_FDCWD) return getcwd(buffer.data(), buffer.size()) ? buffer.data() : "";
  return linuxOnly::procSelfLink("fd/" + std::to_string(directory)).value_or("");
}

std::string modeText(mode_t mode) {
  char text[8];
  // The mask drops the file type bits, so a regular file's 0100644 reads 0644; four digits and the
  // terminator fit the buffer.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

void noteWhoTheRunWorksAs() {
  struct stat start;
  const std::string board = absolutePathOf(AT_FDCWD);
  // The owner is looked up only when both the path and the status are had; otherwise an empty name
  // is passed on.
  const bool known = !board.empty() && stat(".", &start) == 0;
  noteWhoTheRunWorksAs(userName(geteuid()), known ? userName(start.st_uid) : "", board);
}

std::string startDirectoryNamed() {
  const std::string path = absolutePathOf(AT_FDCWD);
  return path.empty() ? "the start directory" : "the start directory " + path;
}

}  // namespace tobulletin
