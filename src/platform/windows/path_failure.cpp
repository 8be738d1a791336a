#include "platform/files/path_failure.h"

#include <windows.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace tobulletin {

// Windows keeps no owner that a cause could name as the account to ask: the run works as the
// account that starts it.
std::string pathFailure(std::string_view operation, std::string_view named, int error,
                        const PathBlame& blame, std::string_view after) {
  return pathFailureNamingOwners(operation, named, error, blame, after,
                                 [](const std::string&) { return std::string(); });
}

std::string startDirectoryNamed() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring path(length, L'\0');
  if (length == 0 || GetCurrentDirectoryW(length, path.data()) != length - 1)
    return "the start directory";
  path.resize(length - 1);
  return "the start directory " + utf8OfWide(path);
}

}  // namespace tobulletin
