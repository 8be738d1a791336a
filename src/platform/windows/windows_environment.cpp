/*
 * Copies the process's environment block into UTF-8 entries, normalising names on the way, and
 * settles COMSPEC last, once the whole block has been seen.
 */
#include "platform/windows/windows_environment.h"

#include <windows.h>

#include <algorithm>

#include "base/ascii_case.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

constexpr std::string_view kComspec = "COMSPEC=";

/// `entry` with its name, up to the first '=', in capitals.
std::string withNameInCapitals(std::string entry) {
  // Without an '=' find gives npos, which min cuts to the entry's size: the whole entry is then
  // the name.
  const std::size_t equals = std::min(entry.find('='), entry.size());
  return asciiUpper(std::string_view(entry).substr(0, equals)) + entry.substr(equals);
}

}  // namespace

std::string systemInterpreterPath() {
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  return utf8OfWide(std::wstring_view(directory, length)) + "\\cmd.exe";
}

std::vector<std::string> windowsEnvironment() {
  std::vector<std::string> entries;
  wchar_t* const block = GetEnvironmentStringsW();
  // Each entry ends in a null and an empty one ends the block, so the step is the entry's length
  // plus one.
  for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
       entry += std::wstring_view(entry).size() + 1) {
    // An entry such as "=C:=C:\BBS" would otherwise come out with an empty name.
    if (*entry == L'=') continue;
    // Capitals come before the comparison, so that an empty "ComSpec=" is caught too.
    std::string named = withNameInCapitals(utf8OfWide(entry));
    // An empty COMSPEC names no program: it gives way to cmd.exe below.
    if (named == kComspec) continue;
    entries.push_back(std::move(named));
  }
  FreeEnvironmentStringsW(block);
  const bool hasComspec = std::any_of(entries.begin(), entries.end(),
                                      [](const std::string& e) { return e.starts_with(kComspec); });
  if (!hasComspec) entries.push_back(std::string(kComspec) + systemInterpreterPath());
  return entries;
}

}  // namespace tobulletin
