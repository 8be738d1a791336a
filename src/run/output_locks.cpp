#include "run/output_locks.h"

#include <algorithm>

namespace tobulletin {

OutputLocks lockOutputDirectories(FileSystem& files, const std::vector<PlannedOutput>& outputs) {
  std::vector<const PlannedOutput*> renamed;
  for (const PlannedOutput& output : outputs)
    if (!output.identity.inPlace) renamed.push_back(&output);
  const auto directory = [](const PlannedOutput* output) { return output->identity.directory; };
  std::ranges::stable_sort(renamed, {}, directory);
  const auto [extra, end] = std::ranges::unique(renamed, {}, directory);
  renamed.erase(extra, end);
  OutputLocks locks;
  for (const PlannedOutput* output : renamed)
    locks.push_back(files.lockDirectoryOf(output->hostPath, output->file, output->lookup));
  return locks;
}

}  // namespace tobulletin
