/*
 * Lists directories and answers lookups in any ASCII letter case from an index kept for each
 * directory. A lookup tries the kept index first and lists the directory again only when nothing
 * in it matches. A fresh listing is packed into one string, indexed and put in place of the
 * earlier index; if the listing fails or is too long, the earlier index stays.
 */
#include "platform/windows/directory_names.h"

#include "platform/windows/native_path.h"
#include "platform/windows/unguessable_number.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

// Folds only ASCII letters, so two spellings of a path that differ in another letter's case get an
// index each: one more listing, but the same answers.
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
  // Read before FindClose, which may set an error of its own. The loop also ends when a listing
  // breaks off, and only ERROR_NO_MORE_FILES says that the names are complete.
  error = GetLastError();
  FindClose(find);
  if (error != ERROR_NO_MORE_FILES) return std::nullopt;
  error = 0;
  return names;
}

NameMatch matchOf(const NameIndex& names, std::string_view name) {
  const NameIndex::Found found = names.find(name);
  if (found.count == 0) return {std::string(name), false, {}};
  if (found.count == 1) return {std::string(found.name), true, {}};
  const std::vector<std::string_view> several = names.matches(name);
  return {std::string(name), false, {several.begin(), several.end()}};
}

NameMatch DirectoryNames::lookUp(const std::wstring& directory, std::string_view name) {
  const auto kept = kept_.find(capitalsOf(directory));
  if (kept != kept_.end()) {
    NameMatch match = matchOf(kept->second, name);
    // Twins are an answer too; only a name with no match at all goes on to a new listing.
    if (match.found || !match.several.empty()) return match;
  }
  const NameIndex* fresh = read(directory);
  // A directory that cannot be listed gives the same result as a missing name; the error code goes
  // no further than read().
  if (fresh == nullptr) return {std::string(name), false, {}};
  return matchOf(*fresh, name);
}

void DirectoryNames::readAhead(const std::wstring& directory) {
  read(directory);
}

const NameIndex* DirectoryNames::read(const std::wstring& directory) {
  DWORD error = 0;
  const std::optional<std::vector<std::string>> names = namesIn(directory, error);
  if (!names) return nullptr;
  std::string packed;
  // Each name is closed by a NUL, which the 1 in the size check counts: "A" and "BC" take 5 bytes.
  for (const std::string& name : *names) {
    // No name of a directory's is near that long, but the index takes no more.
    if (packed.size() + name.size() + 1 > NameIndex::kMostBytes) return nullptr;
    (packed += name) += '\0';
  }
  // The run's own seed (see NameIndex).
  static const std::uint64_t seed = unguessableNumber();
  // The pointer outlives the reading of other directories, since a std::map does not move its
  // elements, but a new read of this directory replaces the index it points to.
  return &kept_.insert_or_assign(capitalsOf(directory), NameIndex(std::move(packed), seed))
              .first->second;
}

}  // namespace tobulletin
