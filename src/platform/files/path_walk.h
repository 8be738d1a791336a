#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"
#include "platform/files/name_index.h"

namespace tobulletin {

inline constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

/// `name` after `directory`, with one '/' between them.
std::string joinPath(const std::string& directory, std::string_view name);

/// True when `path` is a single name in the current directory, such as a player file's: no
/// directory to enter and nothing to build for a walk. "." and the empty path name the
/// directory itself.
bool isSingleName(std::string_view path);

/// A directory's identity, under which its names are kept.
using DirectoryKey = std::pair<dev_t, ino_t>;

/// One name of a path on its way. Names that come from a link's target are walked but never
/// shown: a failure names the path the way the user and the board know it.
struct WalkName {
  std::string text;
  bool shown;
};

/// A path on its way: the directory reached so far and the names still to walk, the last of
/// which is the file's own.
struct Walk {
  Walk(std::string walked, const FileLabel& named, std::string_view failing)
      : path(std::move(walked)), label(named), operation(failing) {}

  std::string path;
  const FileLabel& label;
  std::string_view operation;  // "cannot open", for failures
  FileDescriptor owned;
  int directory = AT_FDCWD;  // AT_FDCWD while the walk is still in the current directory
  std::string shown;         // the directories walked, as they stand on disk, from the start
  std::deque<WalkName> pending;
  int links = 0;
  std::string after;        // what a failure adds after its reason
  bool exactNames = false;  // names used as written, with no letter-case lookup

  void moveTo(FileDescriptor fd);
  /// Throws "<operation> <named>: <reason><after>".
  [[noreturn]] void fail(const std::string& named, int error) const;
};

/// Walks paths one name at a time from an open directory, so what is checked is what is used.
/// A name that does not exist as written is looked up among its directory's names. Those names
/// are kept and used for the next paths in the current directory; they are read again only
/// when a name they gave finds nothing, since the directory may have changed (the listing
/// command writes into the start directory).
///
/// Under the root rule, a symbolic link is followed only when root owns it: a link that another
/// user owns is refused, because that user could point it at any file of the machine. The
/// link's owner and target are read from the link itself, so it cannot be swapped between the
/// check and the use. Without the rule, links are followed as the system follows them.
class PathWalker {
 public:
  PathWalker(bool rootRule, DirectoryKey current);

  /// Starts the walk of `path` and enters every directory before its last name; a failure
  /// reads "<operation> <label>: <reason>".
  Walk walkToLastName(const std::string& path, const FileLabel& label, std::string_view operation,
                      bool exactNames = false);
  void enterAllButLast(Walk& walk);
  /// Enters the directory `name` of the walk, following a link there under the rule.
  void enter(Walk& walk, std::string_view name, bool shown);
  /// Runs `operation(directory, name)` on the name the known names give for `name`, and on the
  /// name read afresh only when that finds nothing; `used` becomes the name used. One system
  /// call per file, whether the board's names are in capitals or in small letters.
  template <typename Operation>
  int onName(const Walk& walk, std::string_view name, Operation operation, std::string& used) {
    return onNameIn(walk.directory, walk.exactNames, name, operation, used);
  }
  /// Opens `name`, a single name in the current directory, with `flags` as openLastName does,
  /// but without a walk: the cheap way for the many player files. A link there under the rule
  /// fails with ELOOP, and only a walk follows it.
  int openInCurrent(std::string_view name, int flags, std::string& used);
  /// Opens the walk's last name with `flags`, following a link there under the rule unless
  /// `linkIsRefused`. -1 and errno on failure.
  int openLastName(Walk& walk, int flags, bool linkIsRefused, std::string& used);
  /// When `name` in the walk's directory is a symbolic link, puts its target before the rest of
  /// the walk; false when it is no link. Refuses a link that the rule forbids.
  bool followLink(Walk& walk, const std::string& name, bool shown);
  /// True where the system may follow a link by itself: without the rule, and in /proc.
  bool systemMayFollow(const Walk& walk) const;

  /// The file `name` of the current directory, as it stands on disk, from the start directory.
  std::string shownInCurrent(std::string_view name) const { return joinPath(shownCurrent_, name); }
  /// The file a walk has found, as it stands on disk, from the start directory.
  std::string shownPathOf(const Walk& walk, const std::string& lastName) const;
  /// Its kind and shown path.
  std::string labelOf(const Walk& walk, const std::string& lastName) const;
  /// The file a walk has not found, as the user wrote it.
  std::string labelOfMissing(const Walk& walk) const;

  /// The current directory is now `key`, shown as `shown` from the start directory.
  void changedDirectory(DirectoryKey key, std::string shown);
  const std::string& shownCurrent() const { return shownCurrent_; }

 private:
  template <typename Operation>
  int onNameIn(int directory, bool exactNames, std::string_view name, Operation operation,
               std::string& used);
  /// The names of the open directory `directory` (AT_FDCWD: the current one), read afresh and
  /// kept.
  const NameIndex& readNames(int directory);

  bool rootRule_;
  DirectoryKey currentKey_;
  std::string shownCurrent_;
  std::map<DirectoryKey, NameIndex> names_;
};

template <typename Operation>
int PathWalker::onNameIn(int directory, bool exactNames, std::string_view name, Operation operation,
                         std::string& used) {
  used = name;
  if (name == "..") return operation(directory, "..");
  if (exactNames) return operation(directory, used.c_str());
  if (directory == AT_FDCWD) {
    const auto known = names_.find(currentKey_);
    if (known != names_.end())
      if (const auto match = known->second.find(name)) used = *match;
  }
  const int result = operation(directory, used.c_str());
  if (result >= 0 || errno != ENOENT) return result;
  const auto match = readNames(directory).find(name);
  if (!match || *match == used) {
    errno = ENOENT;
    return -1;
  }
  used = *match;
  return operation(directory, used.c_str());
}

}  // namespace tobulletin
