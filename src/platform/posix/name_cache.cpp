#include "platform/posix/name_cache.h"

#include <cerrno>
#include <vector>

#include "platform/posix/directory_reader.h"
#include "platform/posix/file_key.h"

namespace tobulletin {
namespace {

bool sameTimes(const std::pair<timespec, timespec>& times, const struct stat& status) {
  return times.first.tv_sec == status.st_mtim.tv_sec &&
         times.first.tv_nsec == status.st_mtim.tv_nsec &&
         times.second.tv_sec == status.st_ctim.tv_sec &&
         times.second.tv_nsec == status.st_ctim.tv_nsec;
}

}  // namespace

NameCache::Match NameCache::known(int directory, const struct stat& status, std::string_view name) {
  const NameIndex* names = nullptr;
  if (const auto kept = names_.find(keyOf(status)); kept != names_.end()) names = &kept->second;
  int error = 0;
  // A name as written may still be found where the directory cannot be listed.
  if (names == nullptr) names = read(directory, status, error);
  return names == nullptr ? Match{std::string(name)} : onlyMatch(*names, name);
}

std::optional<NameCache::Match> NameCache::fresh(int directory, const struct stat& status,
                                                 std::string_view name, int& error) {
  const NameIndex* names = read(directory, status, error);
  if (names == nullptr) return std::nullopt;
  return onlyMatch(*names, name);
}

void NameCache::readAhead(int directory) {
  // The times come first, so that a change while the names are read is a change since.
  struct stat before;
  int error = 0;
  if (fstat(directory, &before) == 0 && read(directory, before, error) != nullptr)
    readAhead_[keyOf(before)] = {before.st_mtim, before.st_ctim};
}

void NameCache::entered(const struct stat& status) {
  if (const auto ahead = readAhead_.find(keyOf(status)); ahead != readAhead_.end()) {
    struct stat now;
    if (stat(".", &now) != 0 || !sameTimes(ahead->second, now)) names_.erase(keyOf(status));
    readAhead_.erase(ahead);
  }
}

const NameIndex* NameCache::read(int directory, const struct stat& status, int& error) {
  static const NameIndex none;
  if (!S_ISDIR(status.st_mode)) return &none;
  DirectoryReader reader(directory);
  std::string names;
  while (const std::optional<std::string_view> name = reader.next()) {
    if (names.size() + name->size() + 1 > NameIndex::kMostBytes) {
      error = EOVERFLOW;
      return nullptr;
    }
    names += *name;
    names += '\0';
  }
  error = reader.error();
  if (error != 0) return nullptr;
  return &(names_[keyOf(status)] = NameIndex(std::move(names)));
}

NameCache::Match NameCache::onlyMatch(const NameIndex& names, std::string_view name) {
  if (names.onlyItselfCanMatch(name)) return {std::string(name)};
  const NameIndex::Found found = names.find(name);
  if (found.count <= 1) return {std::string(found.count == 0 ? name : found.name)};
  Match match{std::string(name)};
  for (const std::string_view each : names.matches(name)) match.several.emplace_back(each);
  return match;
}

}  // namespace tobulletin
