#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/host_path.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_system.h"
#include "platform/files/name_index.h"

namespace tobulletin {

/// True when `path` is a single name in the current directory, such as a player file's: no
/// directory to enter and nothing to build for a walk. "." and the empty path name the
/// directory itself.
bool isSingleName(std::string_view path);

/// A directory's identity, under which its names are kept.
using DirectoryKey = std::pair<dev_t, ino_t>;

/// A link of another account's that a walk follows only to what that same account owns, checked
/// where the last name of its target is entered: the account could point it anywhere.
struct LinkBond {
  std::string link;  // as it stands on disk
  uid_t owner;
};

/// One name of a path on its way. Names that come from a link's target are walked but never
/// shown: a failure names the path the way the user and the board know it.
struct WalkName {
  std::string text;
  bool shown;
  std::vector<LinkBond> bonds = {};  // of the links whose target ends in this name
};

/// What a directory lets the run trust of what others plant in it. In a sticky directory that
/// others may write (/tmp), a link or a FIFO counts only where the run's own account or the
/// directory's owner owns it, as the kernel's fs.protected_symlinks and fs.protected_fifos have
/// it; the walker holds to that whatever those settings say, since it reads links itself.
struct SharedDirectory {
  bool shared = false;  // sticky and writable by its group or by every account
  uid_t owner = 0;
  static SharedDirectory of(const struct stat& status) {
    return {(status.st_mode & S_ISVTX) && (status.st_mode & (S_IWGRP | S_IWOTH)), status.st_uid};
  }
  /// Whether an entry there that `user` owns counts for a run that works as `runAs`.
  bool trusts(uid_t user, uid_t runAs) const { return !shared || user == runAs || user == owner; }
};

/// What a caller wants of a walk, stated once at its start.
struct WalkPolicy {
  std::string_view operation = {};  // "cannot open", for failures
  NameLookup lookup = NameLookup::anyLetterCase;
  /// Whether a directory missing on the way (or a file in its place) ends the walk unreached
  /// rather than failing it.
  enum class Missing { fails, endsWalk } missingDirectory = Missing::fails;
  std::string_view after = {};  // what a failure adds after its reason
  /// Under the root rule, whether a link of another account's is followed where what it leads
  /// to belongs to that same account (the way to a board, which passes its owner's own links),
  /// rather than refused.
  bool followsOwnersLinks = false;
};

/// What one step of a walk made of its name. A name to follow that is no link by the time it
/// is read fails the walk with the error its step names.
enum class Step {
  done,                 // the name is dealt with
  followLink,           // `Walk::found` is a symbolic link; gone when read, it was swapped (ENOENT)
  followRefusedLink,    // an open refused `Walk::found` as a link; no link when read: ELOOP
  followOrNoDirectory,  // `Walk::found` is a link or a file where a directory should be (ENOTDIR)
  absent,               // a directory on the way is missing, and the policy ends the walk there
};

/// A path on its way: the directory reached so far and the names still to walk, the last of
/// which is the file's own. Its state is the walker's own; a caller reads where it stands.
class Walk {
 public:
  /// The open directory reached so far; AT_FDCWD while still in the current directory.
  int directoryFd() const { return directory; }
  /// The name the last step used, as it stands on disk.
  const std::string& usedName() const { return found; }
  /// The directories walked, as they stand on disk, from the start directory; empty for none.
  const std::string& walkedPath() const { return shown; }
  /// The directory reached, for the caller to keep.
  FileDescriptor takeDirectory() { return std::move(owned); }

 private:
  friend class PathWalker;

  Walk(std::string walked, const FileName& walkedTo, const WalkPolicy& wanted)
      : path(std::move(walked)), file(walkedTo), policy(wanted) {}
  void moveTo(FileDescriptor fd);

  std::string path;
  SharedDirectory share;  // of the directory reached so far
  uid_t heldOwner = 0;    // its owner
  const FileName& file;
  const WalkPolicy policy;
  FileDescriptor owned;
  int directory = AT_FDCWD;
  std::string shown;
  std::deque<WalkName> pending;
  std::string found;
  int links = 0;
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
/// check and the use. Without the rule, links are followed as the system follows them, but in a
/// shared directory (SharedDirectory), where the walker reads and judges them as under the rule.
class PathWalker {
 public:
  /// `current` is the status of the current directory.
  PathWalker(bool rootRule, const struct stat& current);

  /// The walk of `path`, from "/" when it is absolute and from the current directory when not;
  /// a failure on the way reads "<operation> <file>: <reason>", as `policy` says.
  Walk startWalk(const std::string& path, const FileName& file, const WalkPolicy& policy);
  /// Walks every name of `walk` in one loop: each but the last is entered as a directory (see
  /// enter), and the last is handed to `atLast(walk)`, which deals with it or answers that it
  /// is a link to follow. A link's target takes its place among the names still to walk. The
  /// last name stays in `walk.pending` unless its step takes it. False when a missing
  /// directory ended the walk, as its policy allows; any other failure throws.
  template <typename AtLast>
  bool walkTo(Walk& walk, AtLast atLast);
  /// The step that enters the walk's next name as a directory and takes it off the walk.
  Step enter(Walk& walk);

  /// Runs `operation(directory, name)` on the one name of the walk's directory that matches
  /// its next name in any letter case, from the names known, and once more on the names read
  /// afresh only when that finds nothing; the walk's usedName becomes the name used. One system
  /// call per file, whether the board's names are in capitals or in small letters. Where
  /// several names match, fails naming each, since the run could only guess which file is
  /// meant. Where the name is missing as written and its directory cannot be listed, fails with
  /// the listing's errno.
  template <typename Operation>
  int onNextName(Walk& walk, Operation operation) {
    const bool exactNames = walk.policy.lookup == NameLookup::asWritten;
    return onNameIn(
        walk.directory, exactNames, walk.pending.front().text, operation, walk.found,
        [&] { return std::string(walk.policy.operation) + " " + writtenName(walk).described(); });
  }
  /// Opens `name`, a single name in the current directory, with `flags` as openLastName does,
  /// but without a walk: the cheap way for the many player files. A link there under the rule
  /// fails with ELOOP, and only a walk follows it. A failure names the file as of `file`'s kind.
  int openInCurrent(std::string_view name, int flags, std::string& used, const FileName& file);
  /// Walks to the last name and opens it with `flags`, following a link there under the rule
  /// unless `linkIsRefused`; `walk.found` is the name opened. -1 and errno on failure.
  int openLastName(Walk& walk, int flags, bool linkIsRefused);
  /// What stat tells of `name` in the open directory `directory`: a link there is followed
  /// only where the rule lets, and stands for itself where not. -1 and errno on failure.
  int statusIn(int directory, const char* name, struct stat& status) const;
  /// True where the system may follow a link by itself: without the rule outside a shared
  /// directory, and among the kernel's own links (linuxOnly::isInProc), which no other user can
  /// plant.
  bool systemMayFollow(const Walk& walk) const;
  /// Throws RunFailure, naming `file`, where the device or FIFO of `status`, found in the walk's
  /// directory, must not be written in place: a character device other than /dev/null (a
  /// terminal, or a serial line, which the open alone would wake), and a FIFO of another
  /// account's in a shared directory.
  void refuseInPlace(const Walk& walk, const struct stat& status, const FileName& file) const;
  /// Throws the failure of the walk's last call, on its next name, from that call's `error`:
  /// the file is named as found (`walk.found`) when `found`, else as the user wrote it. A
  /// missing directory on the way is named in the directory it is missing from, and a directory
  /// that could not be listed is named in place of the file.
  [[noreturn]] void fail(const Walk& walk, int error, bool found = false) const;

  /// Reads the names of the open directory `directory` now, for the lookups there to come:
  /// they stand for as long as it is unchanged when the run enters it.
  void readNamesOf(int directory);

  /// The file `name` of the current directory, as it stands on disk, from the start directory.
  std::string pathInCurrent(std::string_view name) const { return joinPath(shownCurrent_, name); }
  /// The file a walk has found, as it stands on disk, from the start directory.
  std::string foundPath(const Walk& walk, const std::string& lastName) const;
  /// That file, of the walk's kind.
  FileName foundName(const Walk& walk, const std::string& lastName) const {
    return walk.file.at(foundPath(walk, lastName));
  }
  /// The file a walk has not found, as the user wrote it.
  FileName writtenName(const Walk& walk) const;

  /// The current directory is now the one of `status`, shown as `shown` from the start
  /// directory.
  void changedDirectory(const struct stat& status, std::string shown);
  const std::string& shownCurrent() const { return shownCurrent_; }

 private:
  /// As onName; `named()` gives "<operation> <label>" for a failure.
  template <typename Operation, typename Named>
  int onNameIn(int directory, bool exactNames, std::string_view name, Operation operation,
               std::string& used, Named named);
  /// The names of the open directory `directory` (AT_FDCWD: the current one), read afresh and
  /// kept; none for what is no directory. Nothing, with `listingError_` and errno set, when the
  /// directory cannot be listed.
  const NameIndex* readNames(int directory);
  /// The names kept for `directory`, read first where none are; nothing where it cannot be
  /// listed, which fails nothing yet.
  const NameIndex* knownNames(int directory);
  /// Sets `used` to the one name of `names` that matches `name`, or to `name` itself where none
  /// does; throws, naming each, where several do.
  template <typename Named>
  void takeOnlyMatch(const NameIndex& names, int directory, std::string_view name,
                     std::string& used, Named named) const {
    if (names.onlyItselfCanMatch(name)) {
      used = name;
      return;
    }
    const NameIndex::Found found = names.find(name);
    if (found.count > 1) failOnSeveralMatches(named(), directory, names.matches(name));
    used = found.count == 0 ? name : found.name;
  }
  [[noreturn]] void failOnSeveralMatches(const std::string& named, int directory,
                                         const std::vector<std::string_view>& found) const;
  /// Puts the target of the link that the walk's next name is in place of that name; false when
  /// it is no link. Refuses a link that the rule forbids.
  bool followLink(Walk& walk);
  /// Whether the walker reads the links of the walk's directory itself, to judge them.
  bool checksLinks(const Walk& walk) const { return rootRule_ || walk.share.shared; }
  /// Throws where the directory just entered breaks a bond of the name that led there.
  void keepBonds(const Walk& walk, const WalkName& name) const;

  bool rootRule_;
  uid_t runAs_;  // the run's effective user
  DirectoryKey currentKey_;
  SharedDirectory currentShare_;
  std::string shownCurrent_;
  std::map<DirectoryKey, NameIndex> names_;
  /// When a directory last had a name made or removed, and last changed at all.
  struct ChangeTimes {
    timespec modified;
    timespec changed;
    static ChangeTimes of(const struct stat& status) { return {status.st_mtim, status.st_ctim}; }
    bool operator==(const ChangeTimes& other) const;
  };
  std::map<DirectoryKey, ChangeTimes> readAhead_;  // of each directory when its names were read
  int listingError_ = 0;  // the errno of the listing that the last lookup could not read
};

template <typename AtLast>
bool PathWalker::walkTo(Walk& walk, AtLast atLast) {
  for (;;) {
    const bool isLast = walk.pending.size() == 1;
    const Step step = isLast ? atLast(walk) : enter(walk);
    if (step == Step::absent) return false;
    if (step == Step::done) {
      if (isLast) return true;
      continue;
    }
    if (followLink(walk)) continue;
    if (step == Step::followOrNoDirectory) {
      if (walk.policy.missingDirectory == WalkPolicy::Missing::endsWalk) return false;
      fail(walk, ENOTDIR);
    }
    fail(walk, step == Step::followRefusedLink ? ELOOP : ENOENT);
  }
}

template <typename Operation, typename Named>
int PathWalker::onNameIn(int directory, bool exactNames, std::string_view name, Operation operation,
                         std::string& used, Named named) {
  listingError_ = 0;
  used = name;
  if (exactNames || name == ".." || name == ".") return operation(directory, used.c_str());
  if (const NameIndex* known = knownNames(directory))
    takeOnlyMatch(*known, directory, name, used, named);
  const int result = operation(directory, used.c_str());
  if (result >= 0 || errno != ENOENT) return result;
  // The directory may have changed since its names were read.
  const std::string tried = used;
  const NameIndex* names = readNames(directory);
  if (names == nullptr) return -1;
  takeOnlyMatch(*names, directory, name, used, named);
  if (used == tried) {
    errno = ENOENT;
    return -1;
  }
  return operation(directory, used.c_str());
}

}  // namespace tobulletin
