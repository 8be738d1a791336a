#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// A player's name as a bulletin shows it. The name is the player's own choice and reaches
/// every caller's terminal, so each control byte (below 32, and 127) becomes "?": one column
/// each, so the name keeps its width, and it can never move, recolour or reprogram a screen.
/// Bytes 128 to 255 are glyphs of the board's character set and stay.
std::string shownName(std::string_view displayName);

}  // namespace tobulletin
