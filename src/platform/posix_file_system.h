#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <deque>
#include <map>
#include <string>
#include <utility>

#include "platform/file_descriptor.h"
#include "platform/file_system.h"
#include "platform/name_index.h"
#include "platform/posix_open_files.h"

namespace tobulletin {

/// The file system of the machine. Every path is walked one name at a time from an open
/// directory, so what is checked is what is used. A name that does not exist as written is
/// looked up among its directory's names. Those names are kept and used for the next paths in
/// that directory; they are read again only when a name they gave finds nothing, since the
/// directory may have changed (the listing command writes into the start directory).
///
/// When the run's effective user is root, a symbolic link on any path is followed only when
/// root owns it: a link that another user owns is refused, because that user could point it at
/// any file of the machine. For other users, links are followed as the system follows them.
class PosixFileSystem : public FileSystem {
 public:
  /// Keeps the current directory open as the start directory.
  PosixFileSystem();

  std::unique_ptr<SequentialFile> openSequential(const std::string& path,
                                                 const FileLabel& label) override;
  std::unique_ptr<SequentialFile> openOwnFile(const std::string& path,
                                              const FileLabel& label) override;
  std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                 const FileLabel& label) override;
  std::unique_ptr<ReplacementFile> replaceFile(const std::string& path,
                                               const FileLabel& label) override;
  /// Replaces `path` as replaceFile does, with a file of the run's own that lives a moment (the
  /// listing): a symbolic link there is replaced by name, never followed, and commit does not
  /// wait for the disk.
  std::unique_ptr<ReplacementFile> replaceOwnFile(const std::string& path, const FileLabel& label);
  void removeFile(const std::string& path, const FileLabel& label) override;
  /// A failure names the directory it looked in.
  void changeDirectory(const std::string& path) override;
  void returnToStart() override;

  /// `path` with every component that is missing as written replaced by its case-insensitive
  /// match; components without a match stay as written.
  std::string resolve(const std::string& path);

 private:
  using DirectoryKey = std::pair<dev_t, ino_t>;
  struct Walk;

  /// Starts the walk of `path` and enters every directory before its last name; a failure
  /// reads "<operation> <label>: <reason>".
  Walk walkToLastName(const std::string& path, const FileLabel& label, std::string_view operation);
  void enterAllButLast(Walk& walk);
  /// Enters the directory `name` of the walk, following a link there under the rule.
  void enter(Walk& walk, std::string_view name, bool shown);
  /// Runs `operation(directory, name)` on the name the directory's known names give for `name`,
  /// and on the name read afresh only when that finds nothing; `used` becomes the name used.
  template <typename Operation>
  int onName(const Walk& walk, std::string_view name, Operation operation, std::string& used);
  /// Opens the walk's last name with `flags`, following a link there under the rule unless
  /// `linkIsRefused`. -1 and errno on failure.
  int openLastName(Walk& walk, int flags, bool linkIsRefused, std::string& used);
  /// When `name` in the walk's directory is a symbolic link, puts its target before the rest of
  /// the walk; false when it is no link. Refuses a link that the rule forbids.
  bool followLink(Walk& walk, const std::string& name, bool shown);
  /// The names of the walk's directory, read afresh and kept.
  const NameIndex& readNames(const Walk& walk);
  /// The file a walk has found, as it stands on disk, from the start directory.
  std::string shownPathOf(const Walk& walk, const std::string& lastName) const;
  /// Its kind and shown path.
  std::string labelOf(const Walk& walk, const std::string& lastName) const;
  /// The file a walk has not found, as the user wrote it.
  std::string labelOfMissing(const Walk& walk) const;
  std::unique_ptr<SequentialFile> openForReading(const std::string& path, const FileLabel& label,
                                                 bool linkIsRefused);
  std::unique_ptr<ReplacementFile> replace(const std::string& path, const FileLabel& label,
                                           bool ownFile);

  FileDescriptor startDirectory_;
  DirectoryKey startKey_{};
  DirectoryKey currentKey_{};
  std::string shownCurrent_;  // the current directory as a failure names it, from the start
  bool rootRule_;             // only root's links are followed
  mode_t newFileMode_;
  std::map<DirectoryKey, NameIndex> names_;
};

}  // namespace tobulletin
