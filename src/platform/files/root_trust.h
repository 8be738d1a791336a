#pragma once

#include <sys/stat.h>
#include <sys/types.h>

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
/// Group write counts as the owner's only for the owner's private group (see isPrivateGroupOf),
/// and group root's only where the owner is root. A directory on the way that others may write
/// still counts where it is sticky and the entry below it is root's or the owner's, since the
/// kernel then lets no one else rename or remove that entry (as /tmp).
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

 private:
  /// What lets an account other than root and the owner change the entry of `status`: empty
  /// when nothing does.
  struct Stranger {
    std::string problem;  // "belongs to nobody", "may be written by group bbs"
    std::string account;  // who that is, for the remedy; empty for every account
    bool ownerIsStranger = false;
  };
  Stranger strangerOf(const struct stat& status) const;
  bool isTrustedGroup(gid_t group) const;
  /// What a refusal is of: the start directory or the file itself, or a directory on the way,
  /// which no remedy ever hands over or opens.
  enum class Refused { boardEntry, onTheWay };
  /// For a refusal with no file's directory beside it: the start directory's own.
  static constexpr int kNoFileDirectory = -1;
  /// `fileDirectory`: the open directory the refused file lies in, or kNoFileDirectory.
  void refuseWayTo(int directory, struct stat below, int fileDirectory) const;
  [[noreturn]] void refuse(const FileName& file, const struct stat& status,
                           const Stranger& stranger, Refused what, int fileDirectory) const;
  /// The way on of a refusal: what to hand over (only ever within the board's own directory),
  /// where to start instead (-C), or whom to run the job as.
  std::string wayOn(const std::string& path, const Stranger& stranger, Refused what,
                    int fileDirectory) const;
  /// Whether the start directory holds the player directory, and so is the board's own.
  bool startHoldsPlayers() const;

  uid_t owner_;
  std::string startDirectory_;
};

}  // namespace tobulletin
