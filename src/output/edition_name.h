#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// A player's name as the web and JSON editions show it, in UTF-8: the glyphs callers see in
/// the bulletins, control bytes shown as "?" as there, without the blanks that pad the name to
/// its width. Text only: a web page still escapes it.
std::string editionName(std::string_view displayName);

}  // namespace tobulletin
