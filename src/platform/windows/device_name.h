#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tobulletin {

/// The DOS device that the name `name` opens on Windows, whatever its extension and letter
/// case: "COM1" for "com1.txt", "NUL" for "nul"; nothing for the name of a file. A trailing
/// blank counts for nothing, as the system reads it.
std::optional<std::string> deviceOfName(std::string_view name);

}  // namespace tobulletin
