#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tobulletin {

/// Whether the process that /proc/PID/status describes as `status` runs as an account that
/// may write the directory `directory`, by its mode bits as the kernel checks them: root; the
/// owner by the owner's bits; a member of its group, as the effective or a supplementary group,
/// by the group's; anyone else by the others'.
bool statusMayWrite(std::string_view status, const struct stat& directory);

/// The pid of the process that holds the flock a /proc/locks line describes, when it is a lock
/// held (not one waited for) on the file of `device` and `inode`.
std::optional<pid_t> flockHolderOf(const std::string& line, dev_t device, ino_t inode);

/// Whether a process that may write the directory `directory` holds a flock on it, as
/// /proc/locks tells. A process that is gone, or that this system does not show, holds none;
/// where /proc/locks cannot be read at all, every lock counts, and the answer is true.
bool writerHoldsLockOn(const struct stat& directory);

}  // namespace tobulletin
