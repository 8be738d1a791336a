#pragma once

#include <string>
#include <string_view>

#include "base/file_name.h"
#include "platform/files/file_system.h"
#include "platform/windows/directory_names.h"

namespace tobulletin {

/// Where a path leads: what each operation needs to act on its file with one call.
struct FoundPath {
  std::wstring full;           // the file's full path, each name looked up as it stands on disk
  std::wstring directory;      // the full path of the directory it lies in
  std::string name;            // its last name, as on disk, or as written where none matched
  FileName found = "file";     // as it stands on disk, from the start directory
  FileName written = "file";   // as the user wrote it
  std::string directoryShown;  // its directory, from the start directory
};

/// Turns the run's paths into full paths, each name of the part the run walks looked up in its
/// directory's names (DirectoryNames), so that a name that two files match is refused rather
/// than guessed: every name of an absolute path, and of a relative one the names past the
/// current directory.
class PathResolver {
 public:
  /// `start`: the full path of the directory the run started in, and is in now.
  explicit PathResolver(std::wstring start);

  /// Finds `path` as `lookup` says. Throws a RunFailure "<operation> <file as written>: ..."
  /// naming twins where several names match one.
  FoundPath resolve(const std::string& path, const FileName& file, NameLookup lookup,
                    std::string_view operation);
  /// The run has made the directory `full` current.
  void entered(std::wstring full);
  void readNamesAhead(const std::wstring& directory) { names_.readAhead(directory); }

  const std::wstring& start() const { return start_; }
  const std::wstring& current() const { return current_; }
  /// The current directory, from the start directory.
  std::string shownCurrent() const;

 private:
  FileName writtenName(const std::string& path, const FileName& file) const;

  std::wstring start_;
  std::wstring current_;
  DirectoryNames names_;
};

}  // namespace tobulletin
