#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// A fresh name for a file that is about to replace another: short, so that a target of the
/// longest name the file system takes can still be replaced, and of one fixed pattern, so that
/// a later run knows what an earlier one left.
std::string newTemporaryName();

/// True for names that newTemporaryName gives.
bool isTemporaryName(std::string_view name);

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
