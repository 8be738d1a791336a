/*
 * Locks each directory that will receive a renamed output once, however many outputs share it;
 * outputs written in place take no lock.
 */
#include "run/output_locks.h"

#include <algorithm>

namespace tobulletin {

OutputLocks lockOutputDirectories(FileSystem& files, const std::vector<PlannedOutput>& outputs) {
  std::vector<const PlannedOutput*> renamed;
  for (const PlannedOutput& output : outputs)
    if (!output.identity.inPlace) renamed.push_back(&output);
  // The iterator forms: the ranges ones do not build with every compiler the fuzz build uses.
  const auto before = [](const PlannedOutput* a, const PlannedOutput* b) {
    // Sorting makes runs that share directories ask for their locks in the same order.
    return a->identity.directory < b->identity.directory;
  };
  const auto same = [](const PlannedOutput* a, const PlannedOutput* b) {
    return a->identity.directory == b->identity.directory;
  };
  std::stable_sort(renamed.begin(), renamed.end(), before);
  // std::unique drops only neighbours, so the sort must come first: b, a, b becomes a, b.
  renamed.erase(std::unique(renamed.begin(), renamed.end(), same), renamed.end());
  OutputLocks locks;
  for (const PlannedOutput* output : renamed)
    locks.push_back(files.lockDirectoryOf(output->hostPath, output->file, output->lookup));
  return locks;
}

}  // namespace tobulletin
