/*
 * Judges from stat data whether an account other than root could change a file, and throws
 * RunFailure if so. The check returns a problem and its remedy, an empty problem meaning
 * acceptance. The caller supplies the status; the path only goes into the message.
 */
#include "platform/files/root_trust.h"

#include <cstdio>

#include "platform/run_failure.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

std::string modeText(mode_t mode) {
  char text[8];
  // The mask drops the file type, so 0100664 prints as 0664: at most four digits.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

/// What lets another account change it, and the command that takes that away; nothing when
/// only root can.
std::pair<std::string, std::string> changeableBy(const struct stat& status,
                                                 const std::string& path) {
  // Ownership is tested first, since an owner can change the mode at will.
  if (status.st_uid != 0) return {"belongs to " + userName(status.st_uid), "chown root " + path};
  const std::string mode = " (mode " + modeText(status.st_mode) + ")";
  if (status.st_mode & S_IWOTH)
    return {"may be written by any account" + mode, "chmod go-w " + path};
  // Mode 0664 passes with group 0 but is refused with group 65534.
  if ((status.st_mode & S_IWGRP) && status.st_gid != 0)
    return {"may be written by group " + groupName(status.st_gid) + mode, "chmod go-w " + path};
  return {};
}

}  // namespace

void refuseChangeableByOthers(const struct stat& status, std::string_view kind,
                              const std::string& path) {
  const auto [problem, remedy] = changeableBy(status, path);
  if (problem.empty()) return;
  throw RunFailure(std::string(kind) + " " + path + " " + problem +
                   ", and a run as root takes its orders only from what no other account can "
                   "change: " +
                   remedy +
                   ", or let the board's user own the start directory, so that the run works as "
                   "that user");
}

}  // namespace tobulletin
