#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "base/file_name.h"
#include "platform/posix/root_trust.h"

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
/// The rules of a file to write, `found` in the open `directory` with `status` (nothing for a
/// new one). Throws where it must not be written at all: a device or a FIFO written in place
/// that is a terminal or a line (the open alone would wake it), a FIFO that is not
/// `fifoTrusted` (another account's, in a shared directory), and a directory that another
/// account could swap the file in (see RootTrust, of a run started as root: `trust`). Returns
/// why no file may take its place, for the replacement to throw when it comes to it: it is a
/// directory, or, in a `monitored` run (one started as root that works as the board's owner),
/// the run's own standard output or error, pipes to the root monitor that passes only console
/// text on to root's terminal. Empty where it may.
std::string refuseWriting(const FileName& found, const std::optional<struct stat>& status,
                          int directory, bool fifoTrusted, const RootTrust* trust, bool monitored);

}  // namespace tobulletin
