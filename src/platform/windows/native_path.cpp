/*
 * Makes UTF-8 paths absolute in UTF-16, and splits, joins and shortens the results. fullPathOf
 * comes first: the functions that take a full path look for '\' between names and do not resolve
 * "." or "..". It alone depends on the process's current directory; the others work on the text
 * they are given.
 */
#include "platform/windows/native_path.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// An ordinal comparison folds character by character, so texts of different lengths cannot be
// equal.
bool equalIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring fullPathOf(std::string_view path) {
  std::wstring wide = wideOf(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  // The system refuses an empty path; "." gives the current directory.
  if (wide.empty()) wide = L".";
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;  // the system's calls then fail on it, and say why
    // A result that fits is counted without its closing NUL, one that does not with it. A path of
    // 300 characters first returns 301, the buffer grows to that, and the second call returns 300.
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.assign(length, L'\0');
  }
}

bool isRelativePath(std::string_view path) {
  // A drive is enough: "C:x" is not relative here, although Windows resolves it from that drive's
  // own current directory.
  const bool drive = path.size() >= 2 && path[1] == ':';
  return !drive && !path.starts_with('/') && !path.starts_with('\\');
}

std::wstring longPathOf(const std::wstring& full) {
  // Tested before the share, since this prefix begins with two backslashes as well: "\\?\C:\x"
  // would otherwise become "\\?\UNC\?\C:\x".
  if (full.starts_with(kLongPrefix)) return full;
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

PathParts partsOf(const std::wstring& full) {
  PathParts parts;
  std::size_t at = 0;
  if (full.starts_with(L"\\\\")) {
    // \\server\share\: the server and the share are the root, whose names are not looked up.
    at = 2;
    // For "\\server\share\BBS", `at` goes from 2 to 9 to 15, just after the share's separator. A
    // path that ends sooner is all root.
    for (int name = 0; name < 2 && at < full.size(); ++name) {
      at = std::min(full.find(L'\\', at), full.size());
      if (at < full.size()) ++at;
    }
  } else {
    at = std::min(full.find(L'\\'), full.size());
    if (at < full.size()) ++at;
  }
  parts.root = full.substr(0, at);
  while (at < full.size()) {
    const std::size_t end = std::min(full.find(L'\\', at), full.size());
    // Doubled separators give no empty names.
    if (end > at) parts.names.push_back(full.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::wstring joinNative(const std::wstring& directory, const std::wstring& name) {
  if (directory.empty() || isSeparator(directory.back())) return directory + name;
  return directory + L'\\' + name;
}

std::string shownFrom(const std::wstring& start, const std::wstring& full) {
  if (equalIgnoringCase(full, start)) return ".";
  const std::size_t length = start.size();
  const bool startEnds = length > 0 && isSeparator(start.back());
  // The character after the start must be a separator, or "C:\BBSX\BOB.DAT" would pass as lying in
  // "C:\BBS". A start such as "C:\" brings its own, so nothing more is skipped.
  if (full.size() > length && equalIgnoringCase(std::wstring_view(full).substr(0, length), start) &&
      (startEnds || full[length] == L'\\'))
    return utf8OfWide(std::wstring_view(full).substr(startEnds ? length : length + 1));
  return utf8OfWide(full);
}

}  // namespace tobulletin
