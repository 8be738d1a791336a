#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

// The run's text is UTF-8, and Windows names files, and takes its command line and environment,
// in UTF-16: these convert between the two, and never through the ANSI code page.

/// `text` in UTF-16; a byte that is not well-formed UTF-8 becomes U+FFFD.
std::wstring wideOf(std::string_view text);

/// `text` in UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8OfWide(std::wstring_view text);

}  // namespace tobulletin
