#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tobulletin {

/// What a failed call on a path blames, so that its cause line points at what must change.
struct PathBlame {
  enum class Kind {
    file,                // the file itself: its mode, its type, its absence
    writingInDirectory,  // creating, linking or renaming in `directory`
    readingDirectory,    // listing `directory` to find a name's letter case
    findingName,         // `name` missing in `directory`, on the way to the file
  };
  Kind kind = Kind::file;
  std::string directory;  // absolute; empty where it cannot be told
  std::string name;       // for a file: its name in `directory`, whose owner a refusal names
};

/// The cause "<operation> <named>: <what is blamed>: <strerror(error)><after>", from the errno
/// of the call that failed. A directory is blamed for a creation only for the errors that its
/// permissions or its file system give (EACCES, EPERM, EROFS); for any other error, and where
/// the directory's path cannot be told, the file is.
std::string pathFailure(std::string_view operation, std::string_view named, int error,
                        const PathBlame& blame = {}, std::string_view after = {});

/// Throws the RunFailure of pathFailure.
[[noreturn]] void failOnPath(std::string_view operation, std::string_view named, int error,
                             const PathBlame& blame = {}, std::string_view after = {});

/// The absolute path of the open directory `directory` (AT_FDCWD: the current one); empty where
/// the system cannot tell (see linuxOnly::procSelfLink). Read only for a failure.
std::string absolutePathOf(int directory);

/// The permission bits of `mode` as chmod takes them, "0644", for a cause that names them.
std::string modeText(mode_t mode);

/// Notes, for every refusal to come (see systemReason), the account the run works as beside
/// the board's owner: the owner of the current directory, where the run starts.
void noteWhoTheRunWorksAs();

/// "the start directory", with its path where the system can tell it: the current directory,
/// as a failure to open or reenter it names it.
std::string startDirectoryNamed();

}  // namespace tobulletin
