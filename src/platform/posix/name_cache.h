#pragma once

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/name_index.h"

namespace tobulletin {

/// The names of the directories that paths are looked up in, each read once and kept for the
/// next lookups there, so that a name in any letter case costs one system call. They are read
/// again only when a name they gave finds nothing, since the directory may have changed (the
/// listing command writes into the start directory), and, for names read ahead, when the
/// directory has had a name made or removed since.
class NameCache {
 public:
  /// What a lookup found: the one name that matches, or every name where several do, since the
  /// run could only guess which file is meant.
  struct Match {
    std::string name;
    std::vector<std::string> several = {};
  };
  /// The name of the open `directory` (of `status`) that matches `name` in any letter case,
  /// from the names known, read first where none are; `name` itself where none matches or
  /// the directory cannot be listed.
  Match known(int directory, const struct stat& status, std::string_view name);
  /// As known, from the names read afresh; nothing, with the listing's errno in `error`, where
  /// the directory cannot be listed.
  std::optional<Match> fresh(int directory, const struct stat& status, std::string_view name,
                             int& error);
  /// Reads the names of the open `directory` now, for the lookups there to come: they stand for
  /// as long as it is unchanged when the run enters it.
  void readAhead(int directory);
  /// The run has entered the directory of `status`; names read ahead for it stand only where it
  /// is unchanged since.
  void entered(const struct stat& status);

 private:
  const NameIndex* read(int directory, const struct stat& status, int& error);
  static Match onlyMatch(const NameIndex& names, std::string_view name);

  std::map<FileKey, NameIndex> names_;
  /// Of each directory whose names were read ahead, when it last changed then.
  std::map<FileKey, std::pair<timespec, timespec>> readAhead_;
};

}  // namespace tobulletin
