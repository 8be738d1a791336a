#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_index.h"

namespace tobulletin {

/// The names of the directory at the full path `directory`, but "." and "..", in UTF-8, read
/// with one listing; nothing, with `error` (GetLastError) set, where it cannot be listed.
std::optional<std::vector<std::string>> namesIn(const std::wstring& directory, DWORD& error);

/// What a lookup of a name among a directory's names finds: the one name that matches it in
/// any ASCII letter case, or the name as written where none does, or the several that match.
struct NameMatch {
  std::string name;
  bool found = false;                // one name matched
  std::vector<std::string> several;  // in byte order, where more than one matches
};

/// What a lookup of `name` among `names` finds.
NameMatch matchOf(const NameIndex& names, std::string_view name);

/// The names of the directories that paths are looked up in, each read once and kept, so that a
/// name in any letter case costs no listing of its own: a board's thousands of player files cost
/// one. Windows matches names in any letter case itself, but a directory can still hold two that
/// one name matches (under Wine, KESTREL.DAT and kestrel.dat on a Linux directory), of which the
/// system would open one unsaid; so the run looks each name up here, and refuses such twins.
class DirectoryNames {
 public:
  /// Looks `name` up in the directory `directory` from the names kept, reading them first where
  /// none are, and afresh where none of them matches, since the directory may have changed.
  NameMatch lookUp(const std::wstring& directory, std::string_view name);
  /// Reads the names of `directory` now, for the lookups there to come.
  void readAhead(const std::wstring& directory);

 private:
  const NameIndex* read(const std::wstring& directory);

  std::map<std::wstring, NameIndex> kept_;  // by the directory's path in capitals
};

}  // namespace tobulletin
