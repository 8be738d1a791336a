/*
 * Words the refusals for paths that a walk will not follow or a run will not write. The functions
 * about names and links always throw RunFailure, each putting the caller's `failed` text first.
 * refuseWriting has three outcomes: it throws, returns a cause as text, or returns an empty string
 * when it finds nothing against writing.
 */
#include "platform/posix/walk_refusals.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/posix/absolute_path.h"
#include "platform/posix/file_key.h"
#include "platform/user_database.h"

namespace tobulletin {

void refuseSeveralMatches(const std::string& failed, const std::vector<std::string>& several,
                          int directory) {
  std::string listed;
  for (std::size_t at = 0; at < several.size(); ++at) {
    // Two names read "A and B", three read "A, B and C"; the closing words change with the count
    // too, "both" for exactly two and "all" for more.
    if (at > 0) listed += at + 1 == several.size() ? " and " : ", ";
    listed += several[at];
  }
  // Where no path can be given for the directory, the message leaves the place out instead of
  // ending in a bare "in".
  const std::string where = absolutePathOf(directory);
  throw RunFailure(failed + ": " + listed + (where.empty() ? "" : " in " + where) +
                   (several.size() == 2 ? " both" : " all") +
                   " match that name in letter case, and the run cannot tell which is meant: "
                   "rename or remove all but one");
}

// Here `directory` is the one that holds the link, and `owner` is the link's owner, not the
// directory's.
void refuseLinkInSharedDirectory(const std::string& failed, const std::string& link, uid_t owner,
                                 int directory) {
  throw RunFailure(failed + ": symbolic link " + link + " belongs to " + userName(owner) +
                   ", in directory " + absolutePathOf(directory) +
                   ", which others may write and which is sticky, and the run follows "
                   "a link there only where it or the directory's owner owns it: name the "
                   "file by a way that passes no other account's link");
}

void refuseOthersLink(const std::string& failed, const std::string& link, uid_t owner) {
  throw RunFailure(failed + ": symbolic link " + link + " belongs to " + userName(owner) +
                   ", and a run as root follows only links that root owns; run the job as the "
                   "board's user (User= in its unit), or let root own the link");
}

// Unlike in the refusal for shared directories, `directory` is where the link leads, and the two
// owners are those of the link and of that directory. The link's owner is named three times, as
// the account to run the job under as well.
void refuseLinkLeadingAway(const std::string& failed, const std::string& link, uid_t owner,
                           int directory, uid_t directoryOwner) {
  const std::string name = userName(owner);
  throw RunFailure(failed + ": symbolic link " + link + " belongs to " + name + " but leads to " +
                   absolutePathOf(directory) + ", which belongs to " + userName(directoryOwner) +
                   ", and a run as root follows another account's link only to what that "
                   "account owns: name the board's own directory with -C DIR, or run the job "
                   "as " +
                   name + " (runuser -u " + name + " --, or User=" + name + " in its unit)");
}

// `status` is empty when nothing exists under the name yet. `trust` may be null while `monitored`
// is false, but must be set when it is true, because the last message reads its owner. The checks
// run in order, so a device or an untrusted FIFO is refused before its directory is judged.
std::string refuseWriting(const FileName& found, const std::optional<struct stat>& status,
                          int directory, bool fifoTrusted, const RootTrust* trust, bool monitored) {
  const std::string named = found.described();
  // Device 1,3 is /dev/null on Linux, the one character device let through; any other, such as a
  // terminal with major number 4, is refused.
  if (status && S_ISCHR(status->st_mode) && status->st_rdev != makedev(1, 3))
    throw RunFailure("cannot create " + named + ": it is a terminal or a line (device " +
                     std::to_string(major(status->st_rdev)) + "," +
                     std::to_string(minor(status->st_rdev)) +
                     "), which the run never opens to write in place: name a file for it, or "
                     "/dev/null to write none");
  if (status && S_ISFIFO(status->st_mode) && !fifoTrusted)
    throw RunFailure("cannot create " + named + ": that FIFO belongs to " +
                     userName(status->st_uid) + ", in directory " + absolutePathOf(directory) +
                     ", which others may write and which is sticky, and the run writes a "
                     "FIFO there only where it or the directory's owner owns it: name a file "
                     "elsewhere for it");
  // Stands before the return for a missing file, because a file about to be created depends on its
  // directory just as much as one that exists.
  if (trust) trust->refuseSharedDirectory(directory, found);
  if (!status) return {};
  // Returned and not thrown, so the caller decides what becomes of this cause.
  if (S_ISDIR(status->st_mode)) return pathFailure("cannot create", named, EISDIR);
  for (const auto& [fd, stream] :
       {std::pair{STDOUT_FILENO, "standard output"}, std::pair{STDERR_FILENO, "standard error"}}) {
    struct stat open;
    // Compares the files themselves and not their names, so the run's own output is recognised
    // under any path that leads to it. A stream that is closed makes fstat fail and is passed
    // over.
    if (!monitored || fstat(fd, &open) != 0 || keyOf(open) != keyOf(*status)) continue;
    return "cannot create " + named + ": it is the run's own " + stream +
           ", which a run started as root passes on to root's terminal as console text alone: "
           "write it to a file, or run the job as the board's account (runuser -u " +
           userName(trust->owner()) + " --)";
  }
  return {};
}

}  // namespace tobulletin
