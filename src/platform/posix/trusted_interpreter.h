#pragma once

#include <string>

#include "platform/posix/root_trust.h"

namespace tobulletin {

/// Where a run started as root may start the board's own interpreter, named by COMSPEC as
/// `named`: that path walked one name at a time from "/", each link on the way replaced by its
/// target. Each such link, the program, and every directory above them up to "/" must be root's
/// and the owner's alone, by the rules of `trust`. Then no other account can change what the
/// path leads to, neither between this check and the start nor before the next night's run, and
/// the run starts the program by the path returned, which holds no link. Throws RunFailure,
/// naming the program, and what is not theirs with its owner and mode, where they are not; and
/// where `named` is no absolute path or the walk finds no program.
std::string trustedInterpreterPath(const std::string& named, const RootTrust& trust);

}  // namespace tobulletin
