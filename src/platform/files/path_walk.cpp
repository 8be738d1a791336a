/*
 * Walks a path one name at a time through directory descriptors, so that each symbolic link on the
 * way can be judged by its owner before it is followed. startWalk queues the names of the path,
 * enter opens the front one and moves into it, followLink puts the names of a link's target in the
 * link's place, and openLastName opens what the path ends at. Listings for letter-case lookups are
 * kept by device and inode. A listing that fails leaves its errno in listingError_, which fail
 * reports ahead of the error it is given.
 */
#include "platform/files/path_walk.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

#include "base/host_path.h"
#include "base/run_failure.h"
#include "platform/files/directory_reader.h"
#include "platform/files/path_failure.h"
#include "platform/posix/linux_only.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

/// The names of `path` to walk, never none: a path that names its start ("/", ".") walks ".".
std::deque<WalkName> namesOf(const std::string& path, bool shown) {
  // The "." stands in as not shown, so a walk of "/" is still reported as "/" and not as "/.".
  std::deque<WalkName> names;
  for (const std::string_view name : pathNames(path)) names.push_back({std::string(name), shown});
  if (names.empty()) names.push_back({".", false});
  return names;
}

}  // namespace

bool isSingleName(std::string_view path) {
  return !path.empty() && path != "." && path.find('/') == std::string_view::npos;
}

// Share and heldOwner describe the directory held, so they change together with the descriptor:
// the link checks read the one, keepBonds the other.
void Walk::moveTo(FileDescriptor fd) {
  owned = std::move(fd);
  directory = owned.get();
  struct stat status;
  // A directory whose status cannot be read is judged as one every account may write.
  if (fstat(directory, &status) != 0) status.st_mode = S_ISVTX | S_IWOTH;
  share = SharedDirectory::of(status);
  heldOwner = status.st_uid;
}

// `current` must be the status of the directory the run stands in, since relative walks take their
// link rule from it. The effective user is read once, here.
PathWalker::PathWalker(bool rootRule, const struct stat& current)
    : rootRule_(rootRule),
      runAs_(geteuid()),
      currentKey_{current.st_dev, current.st_ino},
      currentShare_(SharedDirectory::of(current)) {}

// Both times count: a program can set the modification time back, but the change time moves when
// it does.
bool PathWalker::ChangeTimes::operator==(const ChangeTimes& other) const {
  const auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return same(modified, other.modified) && same(changed, other.changed);
}

// To be called once the run stands in the new directory, because the stat of "." below must reach
// the directory that `status` describes.
void PathWalker::changedDirectory(const struct stat& status, std::string shown) {
  const DirectoryKey key{status.st_dev, status.st_ino};
  currentKey_ = key;
  currentShare_ = SharedDirectory::of(status);
  shownCurrent_ = std::move(shown);
  // Names read ahead stand only for a directory unchanged since: one that has had a name made
  // or removed meanwhile is read again at its first lookup.
  if (const auto ahead = readAhead_.find(key); ahead != readAhead_.end()) {
    // The times serve for one arrival. If a file was made after readNamesOf listed the directory,
    // its modification time has moved, the kept names are dropped, and the next lookup lists it
    // afresh.
    struct stat now;
    if (stat(".", &now) != 0 || !(ChangeTimes::of(now) == ahead->second)) names_.erase(key);
    readAhead_.erase(ahead);
  }
}

void PathWalker::readNamesOf(int directory) {
  // The times come first, so that a change while the names are read is a change since.
  struct stat before;
  if (fstat(directory, &before) == 0 && readNames(directory) != nullptr)
    readAhead_[{before.st_dev, before.st_ino}] = ChangeTimes::of(before);
  listingError_ = 0;  // a directory that cannot be listed fails at a lookup there, if any
}

// A link in /proc, such as /proc/self/fd/3, leads straight to an open file, and its text may be no
// path at all ("pipe:[1234]"), so the system has to follow it rather than this walk.
bool PathWalker::systemMayFollow(const Walk& walk) const {
  return !checksLinks(walk) || linuxOnly::isInProc(walk.directory);
}

void PathWalker::refuseInPlace(const Walk& walk, const struct stat& status,
                               const FileName& file) const {
  // Device 1,3 is /dev/null, the one character device let through. Regular files pass both tests.
  if (S_ISCHR(status.st_mode) && status.st_rdev != makedev(1, 3))
    throw RunFailure("cannot create " + file.described() + ": it is a terminal or a line (device " +
                     std::to_string(major(status.st_rdev)) + "," +
                     std::to_string(minor(status.st_rdev)) +
                     "), which the run never opens to write in place: name a file for it, or "
                     "/dev/null to write none");
  if (S_ISFIFO(status.st_mode) && !walk.share.trusts(status.st_uid, runAs_))
    throw RunFailure("cannot create " + file.described() + ": that FIFO belongs to " +
                     userName(status.st_uid) + ", in directory " + absolutePathOf(walk.directory) +
                     ", which others may write and which is sticky, and the run writes a "
                     "FIFO there only where it or the directory's owner owns it: name a file "
                     "elsewhere for it");
}

// Under the root rule a link in the resulting status is one that root does not own: root's links
// are followed by the second call, others are reported as themselves. Where root's link leads
// nowhere, the result is -1 with the errno of that second call.
int PathWalker::statusIn(int directory, const char* name, struct stat& status) const {
  if (!rootRule_) return fstatat(directory, name, &status, 0);
  if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISLNK(status.st_mode) || status.st_uid != 0) return 0;
  return fstatat(directory, name, &status, 0);
}

// Names from a link's target are not shown, so messages keep the way the path was written. With
// /srv/current leading to /mnt/d7, the walk of /srv/current/users shows "/srv/current" while it
// passes mnt and d7, then "/srv/current/users".
std::string PathWalker::foundPath(const Walk& walk, const std::string& lastName) const {
  std::string shown = walk.pending.empty() || walk.pending.front().shown
                          ? joinPath(walk.shown, lastName)
                          : walk.shown;
  // The start directory has no name of its own from where the run stands.
  return shown.empty() ? "." : shown;
}

FileName PathWalker::writtenName(const Walk& walk) const {
  if (!walk.file.written.empty()) return walk.file;
  return walk.file.at(walk.path.starts_with('/') ? walk.path : joinPath(shownCurrent_, walk.path));
}

// Does not return, and callers such as enter rely on that. The error comes by value, so calls made
// here to build the message cannot change it.
void PathWalker::fail(const Walk& walk, int error, bool found) const {
  // The entry refused, for a refusal to name whose it is.
  PathBlame blame{PathBlame::Kind::file, absolutePathOf(walk.directory), walk.found};
  if (listingError_ != 0) {
    error = listingError_;
    blame = {PathBlame::Kind::readingDirectory, absolutePathOf(walk.directory), {}};
  } else if (error == ENOENT && walk.pending.size() > 1) {
    // More than one name pending means that a directory on the way is missing: for "data/users"
    // without data, the cause says that data cannot be found. A missing last name is blamed on the
    // file itself.
    blame = {PathBlame::Kind::findingName, absolutePathOf(walk.directory),
             walk.pending.front().text};
  }
  const FileName file = found ? foundName(walk, walk.found) : writtenName(walk);
  failOnPath(walk.policy.operation, file.described(), error, blame, walk.policy.after);
}

Walk PathWalker::startWalk(const std::string& path, const FileName& file,
                           const WalkPolicy& policy) {
  Walk walk(path, file, policy);
  if (path.starts_with('/')) {
    walk.moveTo(FileDescriptor(open("/", linuxOnly::kDirectoryHandle)));
    walk.shown = "/";
  } else {
    // A relative walk starts under the rule of the current directory, which the constructor or
    // changedDirectory last recorded.
    walk.shown = shownCurrent_;
    walk.share = currentShare_;
  }
  walk.pending = namesOf(path, true);
  return walk;
}

Step PathWalker::enter(Walk& walk) {
  // This refers into the queue, so the name's bonds and its shown flag must be used before
  // pop_front below.
  const WalkName& name = walk.pending.front();
  const bool checks = checksLinks(walk);
  int fd = onNextName(walk, [checks](int directory, const char* entry) {
    return openat(directory, entry, linuxOnly::kDirectoryHandle | (checks ? O_NOFOLLOW : 0));
  });
  // With O_NOFOLLOW a link gives ELOOP, or ENOTDIR where a directory is asked for. A plain file
  // gives ENOTDIR too, and followLink tells the two apart by returning false for what is no link.
  if (fd < 0 && checks && (errno == ENOTDIR || errno == ELOOP)) {
    if (!linuxOnly::isInProc(walk.directory)) return Step::followOrNoDirectory;
    fd = openat(walk.directory, walk.found.c_str(), linuxOnly::kDirectoryHandle);
  }
  if (fd < 0) {
    // A directory that could not be listed is not taken for an absent one: its name may be there
    // in another letter case, so that failure is reported.
    if (walk.policy.missingDirectory == WalkPolicy::Missing::endsWalk && listingError_ == 0 &&
        (errno == ENOENT || errno == ENOTDIR))
      return Step::absent;
    fail(walk, errno);
  }
  walk.moveTo(FileDescriptor(fd));
  // Comes after moveTo, since it compares the owner of the directory just entered.
  keepBonds(walk, name);
  if (name.shown) walk.shown = joinPath(walk.shown, walk.found);
  walk.pending.pop_front();
  return Step::done;
}

// A link of user 1000 may lead to a directory of user 1000, but not to one of root. Bonds add up
// along a chain: if a link of user 1000 leads to a link of user 1001, the directory at the end
// would need both owners, and the walk is refused. Directories passed inside a target carry no
// bond.
void PathWalker::keepBonds(const Walk& walk, const WalkName& name) const {
  for (const LinkBond& bond : name.bonds) {
    if (walk.heldOwner == bond.owner) continue;
    const std::string owner = userName(bond.owner);
    throw RunFailure(std::string(walk.policy.operation) + " " + writtenName(walk).described() +
                     ": symbolic link " + bond.link + " belongs to " + owner + " but leads to " +
                     absolutePathOf(walk.directory) + ", which belongs to " +
                     userName(walk.heldOwner) +
                     ", and a run as root follows another account's link only to what that "
                     "account owns: name the board's own directory with -C DIR, or run the job "
                     "as " +
                     owner + " (runuser -u " + owner + " --, or User=" + owner + " in its unit)");
  }
}

// Null means that the listing failed, with the cause in errno and listingError_. What is no
// directory gives an empty index instead, so a lookup there finds no match and reports no listing
// failure.
const NameIndex* PathWalker::readNames(int directory) {
  DirectoryKey key = currentKey_;
  if (directory != AT_FDCWD) {
    struct stat status;
    if (fstat(directory, &status) != 0 || !S_ISDIR(status.st_mode)) {
      static const NameIndex none;
      return &none;
    }
    key = {status.st_dev, status.st_ino};
  }
  DirectoryReader reader(directory);
  std::string names;
  int error = 0;
  while (const std::optional<std::string_view> name = reader.next()) {
    // The name and its zero byte are counted before they are added, so the packed names never pass
    // the limit; NameIndex keeps their offsets in 32 bits. A listing cut short is dropped whole,
    // because it would make names that exist look absent.
    if (names.size() + name->size() + 1 > NameIndex::kMostBytes) {
      error = EOVERFLOW;
      break;
    }
    names += *name;
    names += '\0';
  }
  if (error == 0) error = reader.error();
  if (error != 0) {
    listingError_ = errno = error;
    return nullptr;
  }
  // Listing a directory again replaces its index in place, so views of names from the earlier
  // index must not be kept across this call.
  return &(names_[key] = NameIndex(std::move(names)));
}

const NameIndex* PathWalker::knownNames(int directory) {
  DirectoryKey key = currentKey_;
  if (directory != AT_FDCWD) {
    struct stat status;
    if (fstat(directory, &status) != 0 || !S_ISDIR(status.st_mode)) return nullptr;
    key = {status.st_dev, status.st_ino};
  }
  // Device and inode are the key, so a directory reached by two paths is listed once.
  if (const auto known = names_.find(key); known != names_.end()) return &known->second;
  const NameIndex* names = readNames(directory);
  listingError_ = 0;  // a name as written may still be opened; only its absence blames this
  return names;
}

// Expects at least two names. Three read "Users, userS and users in /srv/bbs all match", two read
// "Users and users in /srv/bbs both match".
void PathWalker::failOnSeveralMatches(const std::string& named, int directory,
                                      const std::vector<std::string_view>& found) const {
  std::string names;
  for (std::size_t at = 0; at < found.size(); ++at) {
    if (at > 0) names += at + 1 == found.size() ? " and " : ", ";
    names += found[at];
  }
  const std::string where = absolutePathOf(directory);
  throw RunFailure(named + ": " + names + (where.empty() ? "" : " in " + where) +
                   (found.size() == 2 ? " both" : " all") +
                   " match that name in letter case, and the run cannot tell which is meant: "
                   "rename or remove all but one");
}

// Puts the target's names in front of what is left to walk. False means that the name is gone or
// is no link, and the walk is then unchanged.
bool PathWalker::followLink(Walk& walk) {
  const std::string& name = walk.found;
  const FileDescriptor link(openat(walk.directory, name.c_str(), linuxOnly::kLinkHandle));
  struct stat status;
  if (!link.valid() || fstat(link.get(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
  const bool shown = walk.pending.front().shown;
  const std::string linkPath = shown ? joinPath(walk.shown, name) : walk.shown;
  if (!walk.share.trusts(status.st_uid, runAs_))
    throw RunFailure(std::string(walk.policy.operation) + " " + writtenName(walk).described() +
                     ": symbolic link " + linkPath + " belongs to " + userName(status.st_uid) +
                     ", in directory " + absolutePathOf(walk.directory) +
                     ", which others may write and which is sticky, and the run follows "
                     "a link there only where it or the directory's owner owns it: name the "
                     "file by a way that passes no other account's link");
  // Without the root rule, or for root's own link, no bond is needed. Another account's link is
  // either followed with a bond on where it ends or refused, as the walk's policy says.
  const bool bonded = rootRule_ && status.st_uid != 0 && walk.policy.followsOwnersLinks;
  if (rootRule_ && status.st_uid != 0 && !bonded)
    throw RunFailure(std::string(walk.policy.operation) + " " + writtenName(walk).described() +
                     ": symbolic link " + linkPath + " belongs to " + userName(status.st_uid) +
                     ", and a run as root follows only links that root owns; run the job as the "
                     "board's user (User= in its unit), or let root own the link");
  // The count runs over the whole walk, so two links that lead to each other end here: forty are
  // followed, the next fails with ELOOP.
  if (++walk.links > kMostLinks) fail(walk, ELOOP);
  std::vector<char> buffer(PATH_MAX);
  // Read from the link itself, so the target is that of the link whose owner was checked.
  const ssize_t length = readlinkat(link.get(), "", buffer.data(), buffer.size());
  if (length < 0) fail(walk, errno);
  const std::string target(buffer.data(), static_cast<std::size_t>(length));
  walk.shown = linkPath;
  // Taken out before pop_front destroys the name that holds them; a link reached through another
  // link inherits that one's bonds.
  std::vector<LinkBond> bonds = std::move(walk.pending.front().bonds);
  if (bonded) bonds.push_back({linkPath, status.st_uid});
  walk.pending.pop_front();
  std::deque<WalkName> names = namesOf(target, false);
  // Only the target's last name is bound. With data leading to "../d/x", "data/users" becomes
  // "..", "d", "x" with the bond, then "users".
  names.back().bonds = std::move(bonds);
  walk.pending.insert(walk.pending.begin(), names.begin(), names.end());
  // A relative target goes on from the directory that holds the link, which the walk has not left.
  // The move to "/" comes last because the refusals above name that directory.
  if (target.starts_with('/')) walk.moveTo(FileDescriptor(open("/", linuxOnly::kDirectoryHandle)));
  return true;
}

int PathWalker::openInCurrent(std::string_view name, int flags, std::string& used,
                              const FileName& file) {
  return onNameIn(
      AT_FDCWD, false, name,
      [&](int directory, const char* entry) {
        // O_NOFOLLOW keeps the system from following a link whose owner has not been judged, where
        // the root rule or a shared directory calls for that.
        return openat(directory, entry,
                      flags | (rootRule_ || currentShare_.shared ? O_NOFOLLOW : 0));
      },
      used, [&] { return "cannot open " + file.at(pathInCurrent(name)).described(); });
}

int PathWalker::openLastName(Walk& walk, int flags, bool linkIsRefused) {
  int fd = -1;
  walkTo(walk, [&](Walk& at) {
    // Judged for the directory the last name is looked up in, which need not be the one the walk
    // began in.
    const bool noFollow = checksLinks(at) || linkIsRefused;
    fd = onNextName(at, [&](int directory, const char* entry) {
      return openat(directory, entry, flags | (noFollow ? O_NOFOLLOW : 0));
    });
    // ELOOP is passed on as the result where the caller wants links refused. Otherwise it means a
    // link still to be checked, and the step returned below asks for that instead of ending the
    // walk.
    if (fd >= 0 || !noFollow || linkIsRefused || errno != ELOOP) return Step::done;
    if (linuxOnly::isInProc(at.directory)) {
      fd = openat(at.directory, at.found.c_str(), flags);
      return Step::done;
    }
    return Step::followRefusedLink;
  });
  return fd;
}

}  // namespace tobulletin
