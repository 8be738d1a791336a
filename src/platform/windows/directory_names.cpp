#include "platform/windows/directory_names.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "platform/windows/native_path.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

std::wstring capitalsOf(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> namesIn(const std::wstring& directory, DWORD& error) {
  WIN32_FIND_DATAW entry;
  const HANDLE find =
      FindFirstFileExW(longPathOf(joinNative(directory, L"*")).c_str(), FindExInfoBasic, &entry,
                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    // An empty root has not even "." to list.
    if (error == ERROR_FILE_NOT_FOUND) return std::vector<std::string>();
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8OfWide(name));
  } while (FindNextFileW(find, &entry));
  error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) return std::nullopt;
  error = 0;
  return names;
}

CaseBlindNames::CaseBlindNames(const std::vector<std::string>& names) {
  byCapitals_.reserve(names.size());
  for (const std::string& each : names) byCapitals_[asciiUpper(each)].push_back(each);
}

NameMatch CaseBlindNames::find(std::string_view name) const {
  const auto found = byCapitals_.find(asciiUpper(name));
  if (found == byCapitals_.end()) return {std::string(name), false, {}};
  if (found->second.size() == 1) return {found->second.front(), true, {}};
  std::vector<std::string> several = found->second;
  std::sort(several.begin(), several.end());
  return {std::string(name), false, std::move(several)};
}

NameMatch DirectoryNames::lookUp(const std::wstring& directory, std::string_view name) {
  const auto kept = kept_.find(capitalsOf(directory));
  if (kept != kept_.end()) {
    NameMatch match = kept->second.find(name);
    if (match.found || !match.several.empty()) return match;
  }
  const CaseBlindNames* fresh = read(directory);
  if (fresh == nullptr) return {std::string(name), false, {}};
  return fresh->find(name);
}

void DirectoryNames::readAhead(const std::wstring& directory) {
  read(directory);
}

const CaseBlindNames* DirectoryNames::read(const std::wstring& directory) {
  DWORD error = 0;
  const std::optional<std::vector<std::string>> names = namesIn(directory, error);
  if (!names) return nullptr;
  return &kept_.insert_or_assign(capitalsOf(directory), CaseBlindNames(*names)).first->second;
}

}  // namespace tobulletin
