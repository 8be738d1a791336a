#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/name_cache.h"
#include "platform/posix/root_trust.h"

namespace tobulletin {

/// True when `path` is a single name in the current directory, such as a player file's: no
/// directory to enter and nothing to build for a walk. "." and the empty path name the
/// directory itself.
bool isSingleName(std::string_view path);

/// What an operation wants of a walk, stated once at its start.
struct WalkPolicy {
  std::string_view operation = {};  // "cannot open", for failures
  NameLookup lookup = NameLookup::anyLetterCase;
  /// What the last name is taken for.
  enum class Last {
    read,     // a file to read: a link there is followed, by the system where it may
    written,  // a file to replace: a link is followed to the file it leads to, or, for a device
              // or a FIFO, written through by the system where it may
    ownFile,  // a file of the run's own to replace: a link there is replaced, never followed
    kept,     // a name of its own: a link there stands for itself (a removal, the run's file)
    entered,  // a directory to enter, as each name before it
  } last = Last::read;
  /// Whether a directory missing on the way (or a file in its place) ends the walk unreached
  /// rather than failing it.
  bool missingEndsWalk = false;
  std::string_view after = {};  // what a failure adds after its reason
  /// Under the root rule, whether a link of another account's is followed where what it leads
  /// to belongs to that same account (the way to a board, which passes its owner's own links),
  /// rather than refused.
  bool followsOwnersLinks = false;
};

/// Where a walk ended: what each operation needs to act on its file with one call.
struct Resolved {
  bool reached = true;  // false where a missing directory ended the walk, as its policy allows
  FileDescriptor owned = {};  // the directory reached, held; invalid while it is the current one
  int directory = AT_FDCWD;
  std::string name = {};                   // the last name, as it stands on disk
  std::optional<struct stat> status = {};  // of that name; nothing for a file that is missing
  bool throughLink = false;                // the status is of what a link there leads to, which
                                           // the system follows: a device or a FIFO, or in /proc
  FileName found = "file";         // the file as it stands on disk, from the start directory
  FileName written = "file";       // the file as the user wrote it
  std::string directoryPath = {};  // the directory reached, from the start directory
  std::string refusal = {};  // why the file may be reached but not replaced; empty where it may
  std::string_view operation = {};
  std::string_view after = {};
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
/// sticky directory that others may write (/tmp), where the walker reads and judges them as
/// under the rule: a link or a FIFO there counts only where the run's own account or the
/// directory's owner owns it, as the kernel's fs.protected_symlinks and fs.protected_fifos have
/// it, whatever those settings say.
class PathWalker {
 public:
  /// `current` is the status of the current directory; `trust`, that of a run started as root.
  PathWalker(bool rootRule, const struct stat& current, const RootTrust* trust);

  /// Walks `path`, from "/" when it is absolute and from the current directory when not, as
  /// `policy` says; a failure on the way reads "<operation> <file>: <reason>". A file to be
  /// written is refused here where it must not be: a terminal or a line, a FIFO or a directory
  /// that another account could swap (see RootTrust), and its refusal noted where it cannot be
  /// replaced.
  Resolved resolve(const std::string& path, const FileName& file, const WalkPolicy& policy);
  /// Throws the failure of an operation on `resolved` from its `error`: the file named as
  /// found, or as written where it has gone missing.
  [[noreturn]] void fail(const Resolved& resolved, int error) const;

  /// Opens `name`, a single name in the current directory, with `flags`, without a walk: the
  /// cheap way for the many player files, one system call each, whether the board's names are
  /// in capitals or in small letters. A link there under the rule, or in a shared directory,
  /// fails with ELOOP, and only a walk follows it. `used` becomes the name opened.
  int openInCurrent(std::string_view name, int flags, std::string& used, const FileName& file);
  /// What stat tells of `name` in the open directory `directory`: a link there is followed
  /// only where the rule lets, and stands for itself where not. -1 and errno on failure.
  int statusIn(int directory, const char* name, struct stat& status) const;
  /// Reads the names of the open directory `directory` now, for the lookups there to come:
  /// they stand for as long as it is unchanged when the run enters it.
  void readNamesOf(int directory) { names_.readAhead(directory); }
  /// The current directory is now the one of `status`, shown as `shown` from the start
  /// directory.
  void changedDirectory(const struct stat& status, std::string shown);
  const std::string& shownCurrent() const { return shownCurrent_; }
  /// The file `name` of the current directory, as it stands on disk, from the start directory.
  std::string pathInCurrent(std::string_view name) const;

 private:
  struct Walk;
  /// Looks the walk's next name up in its directory (see NameCache::lookUp) and probes it.
  int onNextName(Walk& walk, const NameCache::Probe& probe);
  /// Enters the walk's next name as a directory; false where it is missing and the policy
  /// ends the walk there.
  bool enter(Walk& walk);
  /// Puts the target of the link that the walk's next name is in place of that name; false when
  /// it is no link. Refuses a link that the rule forbids.
  bool followLink(Walk& walk);
  /// The walk's end, for its operation; refuses a file to be written where it must not be.
  Resolved ending(Walk& walk, std::optional<struct stat> status, bool throughLink) const;
  /// Whether the walker reads the links of the walk's directory itself, to judge them.
  bool checksLinks(const Walk& walk) const;
  /// Throws the failure of the walk's last call, on its next name, from that call's `error`:
  /// the file is named as found when `found`, else as the user wrote it.
  [[noreturn]] void fail(const Walk& walk, int error, bool found = false) const;
  FileName writtenName(const Walk& walk) const;
  /// "<operation> <file as written>", which opens a refusal's cause.
  std::string failed(const Walk& walk) const;
  /// Whom a directory of `status` trusts with a link or a FIFO: every account, unless it is
  /// shared (sticky and writable by its group or by every account); then only the run's own
  /// account and the directory's owner.
  bool trusts(const struct stat& directory, uid_t user) const;

  bool rootRule_;
  uid_t runAs_;             // the run's effective user
  const RootTrust* trust_;  // of a run started as root; none for any other
  struct stat current_;     // of the current directory
  std::string shownCurrent_;
  NameCache names_;
};

}  // namespace tobulletin
