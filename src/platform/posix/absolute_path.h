#pragma once

#include <sys/types.h>

#include <string>

namespace tobulletin {

/// The absolute path of the open directory `directory` (AT_FDCWD: the current one); empty where
/// the system cannot tell (see linuxOnly::procSelfLink). Read only for a failure.
std::string absolutePathOf(int directory);

/// The permission bits of `mode` as chmod takes them, "0644", for a cause that names them.
std::string modeText(mode_t mode);

/// Notes, for every refusal to come (see systemReason), the account the run works as beside
/// the board's owner: the owner of the current directory, where the run starts.
void noteWhoTheRunWorksAs();

}  // namespace tobulletin
