#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin::linuxOnly {

// What the POSIX implementation uses beyond POSIX, from Linux and the GNU C library, in one
// place, so that another system of the kind needs only this unit filled. Where /proc is not
// mounted (a chroot, a mount namespace), procSelfLink is the one fallback: it finds nothing, and
// each caller says what it does then.

/// A handle on a directory that only walks and names, never reads (O_PATH).
inline constexpr int kDirectoryHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;
/// A handle on a symbolic link itself, for its owner and target.
inline constexpr int kLinkHandle = O_PATH | O_NOFOLLOW | O_CLOEXEC;
/// The target of the link open as `link` (kLinkHandle), read from the link itself, so that it is
/// the target of the link that was checked; nothing, with errno, where it cannot be read.
std::optional<std::string> linkTarget(int link);

/// The target of the link /proc/self/<entry> ("exe", "fd/3"); nothing where /proc is missing or
/// the target is no absolute path (a pipe, a socket, a file removed).
std::optional<std::string> procSelfLink(std::string_view entry);

/// Whether the open directory `directory` lies in /proc, whose links are the kernel's own.
bool isInProc(int directory);

/// Opens an unnamed file of `mode` in the open `directory` (O_TMPFILE), to write and name
/// later; -1 and errno on failure. lacksUnnamedFiles tells a file system without them.
int openUnnamedFile(int directory, mode_t mode);
bool lacksUnnamedFiles(int error);
/// Gives the unnamed file `fd` the name `name` in the open `directory`; -1 and errno (EEXIST
/// for a name taken) on failure. Without /proc, only a privileged process may do it.
int nameUnnamedFile(int fd, int directory, const char* name);

/// Reads up to `size` bytes at `offset` of `fd` only where they are in memory (RWF_NOWAIT); -1
/// and errno otherwise: EAGAIN where the read would wait for the disk, EOPNOTSUPP or EINVAL
/// where the file system cannot tell.
ssize_t readAtIfInMemory(int fd, char* buffer, std::size_t size, off_t offset);

/// A number that no other account can guess, from the kernel's random source (getrandom), read
/// without waiting; 0 where the source gives none yet.
std::uint64_t unguessableNumber();

/// Opens a pipe whose two ends close on exec, into `ends` (read end first); -1 and errno on
/// failure.
int pipeClosedOnExec(int ends[2]);

/// Empties the process's environment; -1 on failure.
int clearEnvironment();

/// The name of `signal` without its "SIG", "TERM"; nothing for a number the system does not
/// name.
const char* signalAbbreviation(int signal);

/// Has the kernel send `signal` to this process when the parent that started it ends.
void signalWhenParentEnds(int signal);

/// Has a child started with `actions` close every descriptor from `lowest` on before it runs.
void closeFromInChild(posix_spawn_file_actions_t& actions, int lowest);

/// Has the orphaned descendants of this process become its children, so that it can end them;
/// -1 and errno on failure.
int becomeSubreaper();

/// The processes whose parent this process is, as /proc lists them; none where /proc is missing.
std::vector<pid_t> childrenOfThisProcess();

/// Closes every descriptor of this process from `lowest` on.
void closeDescriptorsFrom(int lowest);

/// Keeps the process from being attached to, or its descriptors read in /proc, by the account
/// it works as; -1 and errno on failure.
int refuseAttachment();

}  // namespace tobulletin::linuxOnly
