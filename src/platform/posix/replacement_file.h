#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/file_name.h"
#include "base/temporary_name.h"
#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"

namespace tobulletin {

// The replacement file, its whole life in one place, as git's lock files have theirs: created
// unnamed where the file system allows (else named from the start), written, then committed
// (named if need be, and renamed over its target) or discarded. While it has a temporary name
// the file is held, so that no sweep takes it for a killed run's, and registered with the stop
// unit, so that a stop removes it; every way out goes through its one clean-up.

/// How a replacement is put in place.
struct ReplacementOptions {
  /// Whether commit waits until the bytes are on disk: a bulletin must survive a power cut, a
  /// listing that is deleted a moment later need not.
  bool sync = true;
  /// Whether the temporaries that killed runs left beside the target are removed first
  /// (removeAbandonedTemporaries): for a directory beyond the board's lock, which the lock has
  /// not cleared already.
  bool removeLeftovers = false;
  /// The owner and group of the file replaced, which the new file takes where the run may; -1
  /// keeps the run's own, as for a file that did not exist.
  uid_t owner = static_cast<uid_t>(-1);
  gid_t group = static_cast<gid_t>(-1);
};

/// Creates a file of `mode` that takes the place of `name` in the open `directory` on commit,
/// so the target is never seen half-written and a run that dies first leaves nothing beside it;
/// a failure names it as `file`.
std::unique_ptr<ReplacementFile> createReplacement(FileDescriptor directory, std::string name,
                                                   mode_t mode, ReplacementOptions options,
                                                   FileName file);

// Its temporary names, and what marks one as in use.

/// A fresh name for a file that is about to replace another (see base/temporary_name.h), which
/// isTemporaryName knows.
std::string newTemporaryName();

/// Marks the temporary open as `fd` as in use, for as long as any descriptor of it stays open,
/// so that no clean-up removes it: an exclusive flock, taken before the file has a name where
/// it can (an unnamed file). Best effort where the file system cannot lock.
void holdInUse(int fd);

/// As holdInUse, for a file just created as `name` in `directory`: false when a clean-up
/// removed that name in the instant before the hold, and the file must be made afresh under
/// another name.
bool holdNamedInUse(int directory, const std::string& name, int fd);

/// Removes every regular file of the temporary pattern in the open directory `directory` that
/// no live process holds: a run that was killed between naming a replacement and renaming it
/// leaves one, and one that is held is another run's at work. Best effort.
void removeAbandonedTemporaries(int directory);

}  // namespace tobulletin
