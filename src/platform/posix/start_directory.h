#pragma once

#include <string>

namespace tobulletin {

/// Makes `path`, the game's directory given with -C, the current directory, walked one name at
/// a time before the run decides whom to work as, so that the directory the run then holds is
/// the one judged. A run as root follows a link of root's, and a link of another account's only
/// where what it leads to belongs to that same account: that account could point it at a
/// directory of root's, or at another account's board, and have root's job work there. Throws
/// RunFailure, naming the link, its owner and what it leads to, or the reason it cannot enter.
void enterStartDirectory(const std::string& path);

}  // namespace tobulletin
