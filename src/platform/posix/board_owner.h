#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/posix/root_trust.h"
#include "platform/user_database.h"

namespace tobulletin {

/// The account other than root that owns the board of a run started as root.
struct OwnerAccount {
  uid_t user;
  gid_t group;                     // its primary group, or the directory's for an unknown user
  std::optional<UserEntry> entry;  // nothing for a user the user database does not know
  std::string who;                 // "bbs, the owner of /srv/bbs/threx"
};

/// Whom a run works as, decided once and before anything of the board is read.
struct BoardOwner {
  std::optional<RootTrust> trust;       // for a run started as root: the trust of the board's owner
  std::optional<OwnerAccount> account;  // for a run started as root on another account's board
};

/// A run whose effective user is root, started in a directory that another user owns, is to
/// work as that user (`account`, which workAs then takes); a run of root's in a directory of
/// root's stays root. Either way a run started as root first checks its start directory by the
/// RootTrust of the directory's owner, and keeps that trust for the rest of the run; any other
/// run is left as it is, gets nothing, and its refusals name the account it works as beside
/// the board's owner. Throws
/// RunFailure when the start directory is not trusted, or its owner is no account a run may
/// work as.
BoardOwner findBoardOwner();

/// Takes the identity of `account` for good: the supplementary groups of the user database (or
/// the directory's group alone, for a user the database does not know, which is never group
/// root), then the primary group, then the user, in the order that leaves no moment in which
/// the account may attach to the process. Its environment is then reset as a login of that
/// user's would be: HOME, USER, LOGNAME and SHELL are the owner's, PATH a fixed safe one, and
/// of the rest only COMSPEC, TERM, LANG, LC_*, TZ and TOBULLETIN_* are kept; the helper and the
/// command interpreter inherit all of it. Throws RunFailure when the identity cannot be taken,
/// or root could be regained.
void workAs(const OwnerAccount& account);

}  // namespace tobulletin
