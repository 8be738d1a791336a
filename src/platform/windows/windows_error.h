#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tobulletin {

/// The system's words for the Windows error `code` (GetLastError), in English where the system
/// has them, without the line end they come with: "Access is denied." reads "access is denied",
/// as the run's other reasons read.
std::string windowsReason(DWORD code);

/// Throws a RunFailure "<operation> <named>: <windowsReason(code)><after>".
[[noreturn]] void failWithWindowsError(std::string_view operation, std::string_view named,
                                       DWORD code, std::string_view after = {});

}  // namespace tobulletin
