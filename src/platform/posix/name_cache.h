#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_system.h"
#include "base/name_index.h"

namespace tobulletin {

/// The names of the directories that paths are looked up in, each read once and kept for the
/// next lookups there, so that a name in any letter case costs one system call. They are read
/// again only when a name they gave finds nothing, since the directory may have changed (the
/// listing command writes into the start directory), and, for names read ahead, when the
/// directory has had a name made or removed since.
class NameCache {
 public:
  /// The one call a lookup makes on a name: an open with `flags`, or, with `status`, an lstat.
  struct Probe {
    int flags = 0;
    struct stat* status = nullptr;
    int on(int directory, const char* name) const;
  };
  /// Probes the one name of the open `directory` (of `status`) that matches `name` in any
  /// letter case (`exact`: as written), from the names known, and once more from the names read
  /// afresh only when that finds nothing; `used` becomes the name probed. Where the name is
  /// missing and the directory cannot be listed, fails with the listing's errno (see
  /// listingError); where several names match, probes nothing (see several).
  int lookUp(int directory, const struct stat& status, bool exact, std::string_view name,
             std::string& used, const Probe& probe);
  /// The names the last lookup found matching, where several did, since the run could only
  /// guess which file is meant; none else.
  const std::vector<std::string>& several() const { return several_; }
  /// The errno of the listing that the last lookup could not read; 0 where it read it.
  int listingError() const { return listingError_; }
  /// Reads the names of the open `directory` now, for the lookups there to come: they stand for
  /// as long as it is unchanged when the run enters it.
  void readAhead(int directory);
  /// The run has entered the directory of `status`; names read ahead for it stand only where it
  /// is unchanged since.
  void entered(const struct stat& status);

 private:
  /// The names of `directory`, read afresh and kept; none for what is no directory. Nothing,
  /// with `error` set, where it cannot be listed.
  const NameIndex* read(int directory, const struct stat& status, int& error);
  /// The one name of `names` that matches `name`, or `name` itself; fills several_ where
  /// several do.
  std::string onlyMatch(const NameIndex& names, std::string_view name);

  std::map<FileKey, NameIndex> names_;
  /// Of each directory whose names were read ahead, when it last changed then.
  std::map<FileKey, std::pair<timespec, timespec>> readAhead_;
  std::vector<std::string> several_;
  int listingError_ = 0;
};

}  // namespace tobulletin
