/*
 * Words the current directory for a message, with a bare phrase where its path cannot be read
 * whole.
 */
#include <windows.h>

#include <string>

#include "platform/files/path_failure.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {

std::string startDirectoryNamed() {
  // This length counts the closing null, the second call's does not: for C:\BBS, 7 and then 6.
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring path(length, L'\0');
  if (length == 0 || GetCurrentDirectoryW(length, path.data()) != length - 1)
    return "the start directory";
  path.resize(length - 1);
  return "the start directory " + utf8OfWide(path);
}

}  // namespace tobulletin
