#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/file_name.h"

namespace tobulletin {

/// What a run started as root takes its orders from: only what root and the board's owner
/// alone may change. It holds for the start directory, the configuration and every directory on
/// the way to them from "/", whether the run stays root or works as the owner, since whoever
/// else could change one of them could make root's run read or write what they chose.
///
/// A file or directory is theirs when root or the owner owns it and no one else may write it.
/// Group write counts as the owner's only for the owner's private group (see isOwnersGroup),
/// and group root's only where the owner is root. A directory on the way that others may write
/// still counts where it is sticky and the entry below it is root's or the owner's, since the
/// kernel then lets no one else rename or remove that entry (as /tmp). A symbolic link counts
/// by its owner alone: its mode means nothing, and only its owner may replace it in place.
class RootTrust {
 public:
  /// `startDirectory` is the start directory's absolute path, which the causes' remedies name.
  RootTrust(uid_t owner, std::string startDirectory);

  uid_t owner() const { return owner_; }

  /// Throws RunFailure when the start directory, open as `directory`, or a directory above it
  /// is not root's and the owner's alone. A start directory that every account may write is
  /// named as no board's directory, and the cause points at -C.
  void refuseUntrustedStart(int directory) const;
  /// Throws RunFailure when the file of `status`, named `file` as it stands on disk, or a
  /// directory on the way to it from "/" is not root's and the owner's alone; `directory` is the
  /// open directory it was found in.
  void refuseUntrustedFile(int directory, const struct stat& status, const FileName& file) const;
  /// As refuseUntrustedFile, for the open directory `directory` of `status`, named `named`.
  void refuseUntrustedDirectory(int directory, const struct stat& status,
                                const FileName& named) const;
  /// Throws RunFailure when the open directory `directory`, where the run writes `file`, or a
  /// directory above it may be written by an account other than root and the owner: by a group
  /// but the owner's private group, or by every account without the sticky bit. Such an
  /// account could swap the file's name for a link while the run writes there. Whose the
  /// directories are counts for nothing: an account can write only what it may.
  void refuseSharedDirectory(int directory, const FileName& file) const;
  /// Throws RunFailure for the file of `status`, named `file`, which a run that stays root read:
  /// it is not root's, or has more than one link, so another account could have linked it in.
  [[noreturn]] void refuseLinkedIn(const struct stat& status, const FileName& file) const;

  /// An entry that an account other than root and the owner could change.
  struct UntrustedEntry {
    std::string directory;  // its absolute path where it is a directory above; empty for the entry
    struct stat status;
    std::string problem;  // "belongs to nobody", "may be written by group bbs"
  };
  /// The first entry, from the entry of `status` found in the open `directory` up to "/", that
  /// is not root's and the owner's alone, as refuseUntrustedFile judges them; nothing when every
  /// one is. For a caller whose refusal names what it was about to use.
  std::optional<UntrustedEntry> untrustedOnWayTo(int directory, const struct stat& status) const;

 private:
  /// What lets an account other than root and the owner change the entry of `status`: empty
  /// when nothing does.
  struct Stranger {
    std::string problem;  // "belongs to nobody", "may be written by group bbs"
    std::string account;  // who that is, for the remedy; empty for every account
    bool ownerIsStranger = false;
  };
  Stranger strangerOf(const struct stat& status) const;
  /// What lets an account other than root and the owner write in the entry of `status`, by its
  /// mode alone; empty when nothing does.
  Stranger writerOf(const struct stat& status) const;
  /// The remedy that runs the job as `account`, or, for root, as the account that writes the
  /// board.
  static std::string runAs(uid_t account);
  bool isTrustedGroup(gid_t group) const;
  /// The first directory, from the open `directory` up, that is not root's and the owner's
  /// alone, with its path and status; `below` is the entry found in it.
  struct StrangeDirectory {
    std::string path;
    struct stat status;
    Stranger stranger;
  };
  std::optional<StrangeDirectory> strangeDirectoryAbove(int directory, struct stat below) const;
  /// What a refusal is of: the start directory or the file itself, or a directory on the way,
  /// which no remedy ever hands over or opens.
  enum class Refused { boardEntry, onTheWay };
  /// For a refusal with no file's directory beside it: the start directory's own.
  static constexpr int kNoFileDirectory = -1;
  /// `fileDirectory`: the open directory the refused file lies in, or kNoFileDirectory.
  void refuseWayTo(int directory, struct stat below, int fileDirectory) const;
  [[noreturn]] void refuse(const FileName& file, const struct stat& status,
                           const Stranger& stranger, Refused what, int fileDirectory) const;
  /// The way on of a refusal of the entry at `path`: what to hand over to `account` (empty for
  /// a group or every account), only ever within the board's own directory; where to start
  /// instead (-C); and always the job run as `worker` (root: the board's account, unnamed).
  std::string wayOn(const std::string& path, const std::string& account, uid_t worker, Refused what,
                    int fileDirectory) const;
  /// Whether the start directory holds the player directory, and so is the board's own.
  bool startHoldsPlayers() const;

  uid_t owner_;
  std::string startDirectory_;
};

}  // namespace tobulletin
