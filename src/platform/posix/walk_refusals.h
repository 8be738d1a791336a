#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tobulletin {

// The causes of what a walk refuses. `failed` opens each: "<operation> <file as written>"; a
// file to be written is `named` as found. Each ends with the way on.

/// A name that `several` names of the open `directory` match in letter case.
[[noreturn]] void refuseSeveralMatches(const std::string& failed,
                                       const std::vector<std::string>& several, int directory);
/// A link in a sticky directory that others may write, of an account that is neither the run's
/// nor the directory's owner's.
[[noreturn]] void refuseLinkInSharedDirectory(const std::string& failed, const std::string& link,
                                              uid_t owner, int directory);
/// A link of another account's than root's, on the way of a run as root.
[[noreturn]] void refuseOthersLink(const std::string& failed, const std::string& link, uid_t owner);
/// A link of another account's, passed on the way to a board, that leads to what that account
/// does not own: the open `directory`, owned by `directoryOwner`.
[[noreturn]] void refuseLinkLeadingAway(const std::string& failed, const std::string& link,
                                        uid_t owner, int directory, uid_t directoryOwner);
/// Throws where the device or FIFO of `status` in the open `directory` must not be written in
/// place: a character device other than /dev/null (a terminal, or a serial line, which the
/// open alone would wake), and, where `trusted` is false, a FIFO in a shared directory.
void refuseWritingInPlace(const std::string& named, const struct stat& status, int directory,
                          bool trusted);
/// Why the file of `status` may not be replaced by a run started as root that works as the
/// board's owner, `boardOwner`: it is the run's own standard output or error, pipes to the root
/// monitor that passes only console text on to root's terminal. Empty for any other file.
std::string standardStreamRefusal(const struct stat& status, const std::string& named,
                                  uid_t boardOwner);

}  // namespace tobulletin
