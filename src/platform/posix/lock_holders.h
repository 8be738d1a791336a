#pragma once

#include <sys/stat.h>

#include <string_view>

namespace tobulletin {

/// Whether the process that /proc/PID/status describes as `status` runs as an account that
/// may write the directory `directory`, by its mode bits as the kernel checks them: root; the
/// owner by the owner's bits; a member of its group, as the effective or a supplementary group,
/// by the group's; anyone else by the others'.
bool statusMayWrite(std::string_view status, const struct stat& directory);

/// Whether a process that may write the directory `directory` holds a flock on it, as
/// /proc/locks tells. A process that is gone, or that this system does not show, holds none;
/// where /proc/locks cannot be read at all, every lock counts, and the answer is true.
bool writerHoldsLockOn(const struct stat& directory);

}  // namespace tobulletin
