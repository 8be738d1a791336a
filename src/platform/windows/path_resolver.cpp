/*
 * Walks a path from its root, name by name, puts the spelling that each directory holds in place
 * of the one written, and returns the full path with the texts that messages show. Paths are shown
 * from the start directory, while the current one tells which leading names of a relative path
 * need no lookup. The system makes relative paths absolute from the process's current directory,
 * so entered() must follow each change of it, or the two disagree.
 */
#include "platform/windows/path_resolver.h"

#include "base/run_failure.h"
#include "platform/windows/native_path.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

/// How many names of `full` the current directory `current` holds, where `full` lies in it.
std::size_t namesWithin(const PathParts& full, const std::wstring& current) {
  const PathParts here = partsOf(current);
  // A current directory with more names than the path cannot hold it, and the check keeps the
  // index below in range.
  if (here.names.size() > full.names.size() ||
      CompareStringOrdinal(here.root.c_str(), -1, full.root.c_str(), -1, TRUE) != CSTR_EQUAL)
    return 0;
  // One name that differs makes the count 0, not the number matched so far: from C:\BBS\USERS,
  // "..\GFILES\X" has all of its names looked up.
  for (std::size_t at = 0; at < here.names.size(); ++at)
    if (CompareStringOrdinal(here.names[at].c_str(), -1, full.names[at].c_str(), -1, TRUE) !=
        CSTR_EQUAL)
      return 0;
  return here.names.size();
}

[[noreturn]] void refuseTwins(std::string_view operation, const FileName& written,
                              const std::vector<std::string>& several,
                              const std::wstring& directory) {
  std::string listed;
  for (std::size_t at = 0; at < several.size(); ++at) {
    // Two names read "A and B", three "A, B and C".
    if (at > 0) listed += at + 1 == several.size() ? " and " : ", ";
    listed += several[at];
  }
  throw RunFailure(std::string(operation) + " " + written.described() + ": " + listed + " in " +
                   utf8OfWide(directory) + (several.size() == 2 ? " both" : " all") +
                   " match that name in letter case, and the run cannot tell which is meant: "
                   "rename or remove all but one");
}

}  // namespace

// The parameter has been moved from by the time current_ is set, so it copies the member; start_
// must therefore be declared before current_.
PathResolver::PathResolver(std::wstring start) : start_(std::move(start)), current_(start_) {}

void PathResolver::entered(std::wstring full) {
  current_ = std::move(full);
}

std::string PathResolver::shownCurrent() const {
  return shownFrom(start_, current_);
}

FileName PathResolver::writtenName(const std::string& path, const FileName& file) const {
  // A name already recorded as written is kept, so that a message shows the first spelling.
  if (!file.written.empty()) return file;
  const std::string current = shownCurrent();
  // An absolute path needs no directory before it, and in the start directory the prefix would
  // only add ".\". With "USERS" current, "BOB.DAT" becomes "USERS\BOB.DAT".
  if (!isRelativePath(path) || current == ".") return file.at(path);
  return file.at(current + "\\" + path);
}

FoundPath PathResolver::resolve(const std::string& path, const FileName& file, NameLookup lookup,
                                std::string_view operation) {
  const PathParts parts = partsOf(fullPathOf(path));
  const FileName written = writtenName(path, file);
  // The names of the current directory are where the run stands, not a lookup of its own.
  const std::size_t walked = lookup == NameLookup::asWritten ? parts.names.size()
                             : isRelativePath(path)          ? namesWithin(parts, current_)
                                                             : 0;
  std::wstring directory = parts.root;
  std::wstring full = parts.root;
  std::string last;
  for (std::size_t at = 0; at < parts.names.size(); ++at) {
    // `directory` stays one name behind `full`, so it ends as the parent of the last name. For a
    // bare root the loop does not run: both are the root and the name is empty.
    directory = full;
    if (at < walked) {
      last = utf8OfWide(parts.names[at]);
    } else {
      // A name that nothing matches comes back as written, so the path of a file still to be made
      // resolves too.
      NameMatch match = names_.lookUp(directory, utf8OfWide(parts.names[at]));
      // Twins are refused at any looked-up level, a directory on the way as well as the last name.
      if (!match.several.empty()) refuseTwins(operation, written, match.several, directory);
      last = std::move(match.name);
    }
    full = joinNative(directory, wideOf(last));
  }
  return {.full = full,
          .directory = directory,
          .name = last,
          .found = file.at(shownFrom(start_, full)),
          .written = written,
          .directoryShown = shownFrom(start_, directory)};
}

}  // namespace tobulletin
