#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// `text` safe to show on a terminal or in the journal: every control byte (below 32, and 127)
/// becomes a backslash and three octal digits ("\033"), as `ls -b` writes them, so that a name
/// read from the board can never move the cursor, retitle the window or clear the screen. So
/// do the C1 controls, which a terminal obeys raw (0x9b) or in UTF-8 ("\302\233" for CSI), and
/// every byte of 128 or above that does not begin a well-formed UTF-8 sequence, as GNU `ls`
/// quotes names in a UTF-8 locale. Bulletins never pass through here: they are CP437.
std::string plainText(std::string_view text);

}  // namespace tobulletin
