#pragma once

#include <functional>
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

/// As pathFailure, with `ownerOf` telling whose an absolute path is (a user's name; empty where
/// the system keeps no owners or cannot tell), so that a refusal names the account to ask.
std::string pathFailureNamingOwners(std::string_view operation, std::string_view named, int error,
                                    const PathBlame& blame, std::string_view after,
                                    const std::function<std::string(const std::string&)>& ownerOf);

/// Throws the RunFailure of pathFailure.
[[noreturn]] void failOnPath(std::string_view operation, std::string_view named, int error,
                             const PathBlame& blame = {}, std::string_view after = {});

/// "the start directory", with its path where the system can tell it: the current directory,
/// as a failure to open or reenter it names it.
std::string startDirectoryNamed();

}  // namespace tobulletin
