#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// `text` safe to show on a terminal or in the journal: every control byte (below 32, and 127)
/// becomes a backslash and three octal digits ("\033"), as `ls -b` writes them, so that a name
/// read from the board can never move the cursor, retitle the window or clear the screen.
std::string plainText(std::string_view text);

}  // namespace tobulletin
