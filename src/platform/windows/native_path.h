#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

// The run's paths are UTF-8, with '/' or '\' between names, relative to the current directory;
// Windows takes them as absolute UTF-16 paths. The long form (the prefix \\?\, or \\?\UNC
// for a share) passes paths of more than 260 characters, which the short one refuses.

/// `path` made absolute from the current directory, with '\' between names and "." and ".."
/// taken away, as the system does: "C:\BBS\GFILES\TOPTEN.ANS", "\\server\share\x".
std::wstring fullPathOf(std::string_view path);

/// Whether `path` names its file from the current directory: no drive, no leading separator.
bool isRelativePath(std::string_view path);

/// The long form of the full path `full`, for the system's calls on files.
std::wstring longPathOf(const std::wstring& full);

/// A full path split at its names: the root ("C:\", "\\server\share\") and the names after it.
struct PathParts {
  std::wstring root;
  std::vector<std::wstring> names;
};
PathParts partsOf(const std::wstring& full);

/// `name` after the full path `directory`, with one '\' between them.
std::wstring joinNative(const std::wstring& directory, const std::wstring& name);

/// The full path `full` as a cause shows it, from the directory `start`: "users\BOB.DAT", "."
/// for `start` itself, and the path whole where it lies outside.
std::string shownFrom(const std::wstring& start, const std::wstring& full);

}  // namespace tobulletin
