#pragma once

#include <windows.h>

#include <cstddef>
#include <string_view>

namespace tobulletin {

// The run's console text is UTF-8: what the board's code page holds is converted through the
// CP437 table before it reaches the console (the check's report, the preview), and the rest is
// ASCII. A real console is given it in UTF-16, so that it shows the board's glyphs whether its
// output code page is 437 or 65001; a file or a pipe gets the bytes as they are.

/// True when `handle` is a real console, not a file or a pipe it was redirected to.
bool isConsole(HANDLE handle);

/// Writes `text` to `handle` whole, to a console in UTF-16 and elsewhere byte for byte. Console
/// output never fails the run: what cannot be written is dropped.
void writeText(HANDLE handle, std::string_view text);

/// How much of `text` ends on a whole UTF-8 sequence, so that a block cut there and converted
/// to UTF-16 splits no character in two; an unfinished sequence at its end waits for the rest.
std::size_t wholeCharactersIn(std::string_view text);

}  // namespace tobulletin
