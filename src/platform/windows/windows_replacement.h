#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "base/file_name.h"
#include "platform/files/file_system.h"

namespace tobulletin {

// The replacement file, its whole life in one place: written under a temporary name beside its
// target, opened so that only a stop may remove it meanwhile and no sweep takes it for a killed
// run's, then committed (put in place of the target) or discarded. A reader of the target who
// shares delete, as a viewer may, keeps reading the old bytes; one who does not holds the
// replacement back, a bounded time.

/// How long a replacement waits for another program to let go of its target.
inline constexpr std::chrono::milliseconds kHolderPatience = std::chrono::seconds(10);

/// Creates a file that takes the place of `target`, a full path in the full path `directory`,
/// on commit; a failure names it as `file`. Commit waits up to `holderPatience` for a program
/// that holds the target open.
std::unique_ptr<ReplacementFile> createReplacement(
    std::wstring directory, std::wstring target, FileName file,
    std::chrono::milliseconds holderPatience = kHolderPatience);

/// Removes every file of the temporary pattern (base/temporary_name.h) in the full path
/// `directory` that no process holds open: a run that was killed before its commit leaves one.
/// Best effort.
void removeAbandonedTemporaries(const std::wstring& directory);

}  // namespace tobulletin
