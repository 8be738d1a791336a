#pragma once

#include <memory>
#include <vector>

#include "platform/files/file_system.h"
#include "run/output_plan.h"

namespace tobulletin {

/// The locks on the directories a run renames its outputs into, held while it lives.
using OutputLocks = std::vector<std::unique_ptr<LockedDirectory>>;

/// Locks each directory that one of `outputs` is renamed into, once, before any is written, so
/// that two runs writing into one directory leave there the files of one run or the other, never
/// some of each. The directories are taken in the order of their identities, which every run
/// shares, so two runs never each hold what the other waits for. A device or a FIFO, written in
/// place, needs no lock.
OutputLocks lockOutputDirectories(FileSystem& files, const std::vector<PlannedOutput>& outputs);

}  // namespace tobulletin
