#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/name_cache.h"
#include "platform/posix/resolved_path.h"
#include "platform/posix/root_trust.h"

namespace tobulletin {

/// Walks paths one name at a time from an open directory, so what is checked is what is used,
/// each name looked up in any letter case (see NameCache). Under the root rule, a symbolic link is
/// followed only when root owns it: a link that another user owns is refused, because that user
/// could point it at any file of the machine. The link's owner and target are read from the link
/// itself, so it cannot be swapped between the check and the use. Without the rule, links are
/// followed as the system follows them, but in a sticky directory that others may write (/tmp),
/// where the walker reads and judges them as under the rule: a link or a FIFO there counts only
/// where the run's own account or the directory's owner owns it, as the kernel's
/// fs.protected_symlinks and fs.protected_fifos have it, whatever those settings say.
class PathWalker {
 public:
  PathWalker(bool rootRule, const struct stat& current, const RootTrust* trust);

  /// Walks `path` as `policy` says; a failure on the way reads "<operation> <file>: <reason>".
  /// A file to be written is refused here where it must not be: a terminal or a line, a FIFO or
  /// a directory that another account could swap (see RootTrust), and its refusal noted where
  /// it cannot be replaced.
  Resolved resolve(const std::string& path, const FileName& file, const WalkPolicy& policy);
  /// Throws the failure of an operation on `resolved` from its `error`: the file named as
  /// found, or as written where it has gone missing.
  [[noreturn]] void fail(const Resolved& resolved, int error) const;

  /// Opens `name`, a single name in the current directory, with `flags`, without a walk: one
  /// system call for each of the many player files. A link there under the rule, or in a shared
  /// directory, fails with ELOOP, and only a walk follows it. `used` becomes the name opened.
  int openInCurrent(std::string_view name, int flags, std::string& used, const FileName& file);
  /// What stat tells of `name` in the open directory `directory`: a link there is followed
  /// only where the rule lets, and stands for itself where not. -1 and errno on failure.
  int statusIn(int directory, const char* name, struct stat& status) const;
  void readNamesOf(int directory) { names_.readAhead(directory); }
  void changedDirectory(const struct stat& status, std::string shown);
  const std::string& shownCurrent() const { return shownCurrent_; }

 private:
  struct Walk;
  int onNextName(Walk& walk, const NameCache::Probe& probe);
  /// Enters the walk's next name as a directory; false where the policy ends the walk there.
  bool enter(Walk& walk);
  /// Puts the target of the link that the walk's next name is in place of that name; false when
  /// it is no link. Refuses a link that the rule forbids.
  bool followLink(Walk& walk);
  Resolved ending(Walk& walk, std::optional<struct stat> status, bool throughLink) const;
  /// Whether the walker reads the links of `directory` itself, to judge them.
  bool checksLinks(const struct stat& directory) const;
  /// Throws the failure of the walk's last call, on its next name, from that call's `error`:
  /// the file is named as found when `found`, else as the user wrote it.
  [[noreturn]] void fail(const Walk& walk, int error, bool found = false) const;
  FileName writtenName(const Walk& walk) const;
  std::string failed(const Walk& walk) const;  // "<operation> <file as written>"
  /// A link or a FIFO of `user` counts in a shared `directory` only as the run's or its owner's.
  bool trusts(const struct stat& directory, uid_t user) const;

  bool rootRule_;
  uid_t runAs_;             // the run's effective user
  const RootTrust* trust_;  // of a run started as root; none for any other
  struct stat current_;     // of the current directory
  std::string shownCurrent_;
  NameCache names_;
};

}  // namespace tobulletin
