#pragma once

#include <optional>

#include "platform/files/root_trust.h"

namespace tobulletin {

/// Decides, once and before anything of the board is read, who the run works as. A run whose
/// effective user is root, started in a directory that another user owns, takes that user's
/// identity for good: the supplementary groups of the user database (or the directory's group
/// alone, for a user the database does not know, which is never group root), then the primary
/// group, then the user. Its environment is then reset as a login of that user's would be:
/// HOME, USER, LOGNAME and SHELL are the owner's, PATH a fixed safe one, and of the rest only
/// COMSPEC, TERM, LANG, LC_*, TZ and TOBULLETIN_* are kept; the helper and the command
/// interpreter inherit all of it. A run of root's in a directory of root's stays root.
///
/// Either way a run started as root first checks its start directory by the RootTrust of the
/// directory's owner, and returns that trust for the rest of the run; any other run is left as
/// it is, gets nothing, and its refusals name the account it works as beside the board's owner.
/// Throws RunFailure when the start directory is not trusted, the identity cannot be taken, or root
/// could be regained.
std::optional<RootTrust> workAsBoardOwner();

}  // namespace tobulletin
