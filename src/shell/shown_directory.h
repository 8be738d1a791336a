#pragma once

#include <string>

namespace tobulletin {

/// `directory` as an absolute path in the board's form, "C:\home\bbs\users", with '_' in place
/// of every comma, quote and control character, which no DOS path holds.
std::string shownDirectory(const std::string& directory);

}  // namespace tobulletin
