#pragma once

namespace tobulletin {

/// Decides, once and before anything of the board is read, who the run works as. A run whose
/// effective user is root, started in a directory that another user owns, takes that user's
/// identity for good: the supplementary groups of the user database (or the directory's group
/// alone, for a user the database does not know), then the primary group, then the user. The
/// helper and the command interpreter inherit it. A run of root's in a directory of root's
/// stays root, and refuses a start directory that another account may write. Any other run is
/// left as it is, and its refusals name the account it works as. Throws RunFailure when the
/// identity cannot be taken, or root could be regained.
void workAsBoardOwner();

}  // namespace tobulletin
