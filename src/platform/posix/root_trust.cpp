#include "platform/posix/root_trust.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/ascii_case.h"
#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_key.h"
#include "platform/posix/linux_only.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

using linuxOnly::kDirectoryHandle;

/// Whether `path`, absolute or from the start directory `directory`, lies within it.
bool isWithin(const std::string& path, const std::string& directory) {
  if (!path.starts_with('/')) return !path.starts_with("..");
  if (!path.starts_with(directory)) return false;
  return path.size() == directory.size() || directory.ends_with('/') ||
         path[directory.size()] == '/';
}

}  // namespace

RootTrust::RootTrust(uid_t owner, std::string startDirectory)
    : owner_(owner), startDirectory_(std::move(startDirectory)) {}

bool RootTrust::isTrustedGroup(gid_t group) const {
  return isOwnersGroup(group, owner_);
}

RootTrust::Stranger RootTrust::strangerOf(const struct stat& status) const {
  if (status.st_uid != 0 && status.st_uid != owner_) {
    const std::optional<UserEntry> entry = findUser(status.st_uid);
    // chown and User= take the number of a user the database does not know.
    return {"belongs to " + userName(status.st_uid),
            entry ? entry->name : std::to_string(status.st_uid), true};
  }
  // A link's mode means nothing: only its owner can change where it leads.
  if (S_ISLNK(status.st_mode)) return {};
  return writerOf(status);
}

RootTrust::Stranger RootTrust::writerOf(const struct stat& status) const {
  if (status.st_mode & S_IWOTH) return {"may be written by every account", "", false};
  if ((status.st_mode & S_IWGRP) && !isTrustedGroup(status.st_gid)) {
    const std::string name = groupName(status.st_gid);
    return {"may be written by group " + name, name, false};
  }
  return {};
}

void RootTrust::refuse(const FileName& file, const struct stat& status, const Stranger& stranger,
                       Refused what, int fileDirectory) const {
  // A user's account, which chown and User= take; a group that may write is no account.
  const std::string account = stranger.ownerIsStranger ? stranger.account : std::string();
  throw RunFailure(
      file.described() + " " + stranger.problem + " (owner " + userName(status.st_uid) +
      ", group " + groupName(status.st_gid) + ", mode " + modeText(status.st_mode) +
      "), and a run started as root takes its orders only from what root" +
      (owner_ == 0 ? "" : " and " + userName(owner_)) + " alone may change: " +
      wayOn(file.written, account, account.empty() ? owner_ : status.st_uid, what, fileDirectory));
}

std::string RootTrust::wayOn(const std::string& path, const std::string& account, uid_t worker,
                             Refused what, int fileDirectory) const {
  // Only what lies in the board's own directory, the one holding its players, is the board's
  // to hand over: a directory above it is the system's, and everything in it would go along.
  const bool startedOnTheBoard = startHoldsPlayers();
  if (what == Refused::boardEntry && startedOnTheBoard && isWithin(path, startDirectory_)) {
    if (!account.empty())
      return "let the account that writes the board own it (chown -R " + account + " " +
             startDirectory_ + "), or " + runAs(worker);
    const std::string absolute = path.starts_with('/') ? path : joinPath(startDirectory_, path);
    return "let no other account write it (chmod go-w " + absolute + "), or " + runAs(worker);
  }
  // Started elsewhere, beside a configuration in a directory of an account of its own: that is
  // the account's board, where the run should start, and as that account it takes its files.
  struct stat directory;
  if (!startedOnTheBoard && fileDirectory != kNoFileDirectory &&
      fstatat(fileDirectory, ".", &directory, 0) == 0 && directory.st_uid != 0) {
    const std::string board = absolutePathOf(fileDirectory);
    if (!board.empty() && board != startDirectory_)
      return "start the run in the board's directory (-C " + board + "), or " +
             runAs(directory.st_uid);
  }
  // On the board, or above where it starts, starting elsewhere would meet the same directory.
  if (startedOnTheBoard || (what == Refused::onTheWay && fileDirectory == kNoFileDirectory))
    return runAs(worker);
  return "start the run in the board's directory (-C DIR), or " + runAs(worker);
}

bool RootTrust::startHoldsPlayers() const {
  const FileDescriptor start(open(startDirectory_.c_str(), kDirectoryHandle));
  if (!start.valid()) return false;
  DirectoryReader names(start.get());
  while (const std::optional<std::string_view> name = names.next())
    if (equalIgnoringAsciiCase(*name, "users")) return true;
  return false;
}

std::optional<RootTrust::StrangeDirectory> RootTrust::strangeDirectoryAbove(
    int directory, struct stat below) const {
  FileDescriptor current(openat(directory, ".", kDirectoryHandle));
  for (;;) {
    struct stat status;
    if (!current.valid() || fstat(current.get(), &status) != 0)
      failWithSystemError("cannot check", "the directories above " + startDirectory_, errno);
    if (keyOf(status) == keyOf(below)) return std::nullopt;  // "/" is its own parent
    const Stranger stranger = strangerOf(status);
    // A sticky directory keeps others from renaming or removing what is not theirs.
    const bool keptBySticky = !stranger.ownerIsStranger && (status.st_mode & S_ISVTX) &&
                              (below.st_uid == 0 || below.st_uid == owner_);
    if (!stranger.problem.empty() && !keptBySticky)
      return StrangeDirectory{absolutePathOf(current.get()), status, stranger};
    below = status;
    current = FileDescriptor(openat(current.get(), "..", kDirectoryHandle));
  }
}

void RootTrust::refuseWayTo(int directory, struct stat below, int fileDirectory) const {
  if (const std::optional<StrangeDirectory> found = strangeDirectoryAbove(directory, below))
    refuse({"directory", found->path}, found->status, found->stranger, Refused::onTheWay,
           fileDirectory);
}

std::optional<RootTrust::UntrustedEntry> RootTrust::untrustedOnWayTo(
    int directory, const struct stat& status) const {
  const Stranger stranger = strangerOf(status);
  if (!stranger.problem.empty()) return UntrustedEntry{"", status, stranger.problem};
  if (const std::optional<StrangeDirectory> found = strangeDirectoryAbove(directory, status))
    return UntrustedEntry{found->path, found->status, found->stranger.problem};
  return std::nullopt;
}

void RootTrust::refuseUntrustedStart(int directory) const {
  struct stat status;
  if (fstat(directory, &status) != 0) failWithSystemError("cannot open", startDirectory_, errno);
  const Stranger stranger = strangerOf(status);
  if (!stranger.problem.empty() && stranger.account.empty())
    throw RunFailure("start directory " + startDirectory_ +
                     " may be written by every account (mode " + modeText(status.st_mode) +
                     "), so it is no board's directory: start the run in the game's directory, "
                     "or name that with -C DIR");
  if (!stranger.problem.empty())
    refuse({"start directory", startDirectory_}, status, stranger, Refused::boardEntry,
           kNoFileDirectory);
  const FileDescriptor above(openat(directory, "..", kDirectoryHandle));
  if (!above.valid())
    failWithSystemError("cannot check", "the directories above " + startDirectory_, errno);
  refuseWayTo(above.get(), status, kNoFileDirectory);
}

void RootTrust::refuseUntrustedFile(int directory, const struct stat& status,
                                    const FileName& file) const {
  const Stranger stranger = strangerOf(status);
  if (!stranger.problem.empty()) refuse(file, status, stranger, Refused::boardEntry, directory);
  refuseWayTo(directory, status, directory);
}

std::string RootTrust::runAs(uid_t account) {
  if (account == 0)
    return "run the job as the account that writes the board (runuser -u ACCOUNT --, or User= in "
           "its unit)";
  // runuser and User= take the number of a user the database does not know.
  const std::optional<UserEntry> entry = findUser(account);
  const std::string name = entry ? entry->name : std::to_string(account);
  return "run the job as " + name + " (runuser -u " + name + " --, or User=" + name +
         " in its unit)";
}

void RootTrust::refuseUntrustedDirectory(int directory, const struct stat& status,
                                         const FileName& named) const {
  const FileDescriptor above(openat(directory, "..", kDirectoryHandle));
  if (!above.valid())
    failWithSystemError("cannot check", "the directories above " + named.written, errno);
  refuseUntrustedFile(above.get(), status, named);
}

void RootTrust::refuseSharedDirectory(int directory, const FileName& file) const {
  FileDescriptor current(openat(directory, ".", kDirectoryHandle));
  std::optional<struct stat> below;
  for (;;) {
    struct stat status;
    if (!current.valid() || fstat(current.get(), &status) != 0)
      failWithSystemError("cannot check", "the directories of " + file.described(), errno);
    if (below && keyOf(status) == keyOf(*below)) return;  // "/" is its own parent
    const Stranger writer = writerOf(status);
    // The sticky bit keeps every account from renaming or removing what is not its own (/tmp);
    // what others plant there the walker judges as a shared directory's.
    if (!writer.problem.empty() && !(status.st_mode & S_ISVTX))
      throw RunFailure("directory " + absolutePathOf(current.get()) +
                       ", where the run writes the " + file.described() + ", " + writer.problem +
                       " (owner " + userName(status.st_uid) + ", group " +
                       groupName(status.st_gid) + ", mode " + modeText(status.st_mode) +
                       "), and a run started as root writes only where no other account may "
                       "swap the names: keep it in a directory that no other account may write, "
                       "or " +
                       runAs(owner_));
    below = status;
    current = FileDescriptor(openat(current.get(), "..", kDirectoryHandle));
  }
}

void RootTrust::refuseLinkedIn(const struct stat& status, const FileName& file) const {
  const bool roots = status.st_uid == 0;
  throw RunFailure(
      file.described() +
      (roots ? " has " + std::to_string(status.st_nlink) + " links"
             : " belongs to " + userName(status.st_uid)) +
      " (owner " + userName(status.st_uid) + ", mode " + modeText(status.st_mode) + ", " +
      std::to_string(status.st_nlink) + (status.st_nlink == 1 ? " link" : " links") +
      "), and a run that stays root reads only files of root's with one link, since another "
      "account could have linked in one that only root may read: " +
      (roots ? "put a copy of the file in place of its links, or " + runAs(owner_)
             : runAs(status.st_uid) + ", or let root own the file"));
}

}  // namespace tobulletin
