/*
 * Finds the name on disk that matches a given one in any letter case, then opens or stats it.
 * lookUp takes the names kept for the directory or has read() list them, lets onlyMatch choose,
 * and probes once; only ENOENT leads to a fresh listing and a possible second probe. readAhead
 * fills the same cache early, and entered() drops those names if the directory has changed.
 */
#include "platform/posix/name_cache.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

#include "platform/posix/directory_reader.h"
#include "platform/posix/file_key.h"
#include "platform/posix/linux_only.h"

namespace tobulletin {
namespace {

bool sameTimes(const std::pair<timespec, timespec>& times, const struct stat& status) {
  return times.first.tv_sec == status.st_mtim.tv_sec &&
         times.first.tv_nsec == status.st_mtim.tv_nsec &&
         times.second.tv_sec == status.st_ctim.tv_sec &&
         times.second.tv_nsec == status.st_ctim.tv_nsec;
}

// A seed of the run's own, which the board's account cannot guess (see NameIndex).
std::uint64_t runSeed() {
  // Drawn once on first use, so all indexes of the run share one seed.
  static const std::uint64_t seed = linuxOnly::unguessableNumber();
  return seed;
}

}  // namespace

int NameCache::Probe::on(int directory, const char* name) const {
  if (status != nullptr) return fstatat(directory, name, status, AT_SYMLINK_NOFOLLOW);
  return openat(directory, name, flags);
}

int NameCache::lookUp(int directory, const struct stat& status, bool exact, std::string_view name,
                      std::string& used, const Probe& probe) {
  listingError_ = 0;
  several_.clear();
  used = name;
  // "." and ".." are left out of the listings, so they are probed as they stand.
  if (exact || name == ".." || name == ".") return probe.on(directory, used.c_str());
  const NameIndex* names = nullptr;
  if (const auto kept = names_.find(keyOf(status)); kept != names_.end()) names = &kept->second;
  int error = 0;
  // A name as written may still be found where the directory cannot be listed.
  if (names == nullptr) names = read(directory, status, error);
  if (names != nullptr) used = onlyMatch(*names, name);
  // Nothing was probed, so errno explains nothing here; the caller must look at several().
  if (!several_.empty()) return -1;
  const int result = probe.on(directory, used.c_str());
  // Errors such as EACCES say that the name was reached or barred, which a fresh listing would not
  // change.
  if (result >= 0 || errno != ENOENT) return result;
  // The directory may have changed since its names were read.
  names = read(directory, status, listingError_);
  if (names == nullptr) {
    errno = listingError_;
    return -1;
  }
  std::string fresh = onlyMatch(*names, name);
  if (!several_.empty()) return -1;
  // This name was just probed and found missing. If "Readme" has become "README" meanwhile, the
  // two differ and the new one is tried.
  if (fresh == used) {
    errno = ENOENT;
    return -1;
  }
  used = std::move(fresh);
  return probe.on(directory, used.c_str());
}

void NameCache::readAhead(int directory) {
  // The times come first, so that a change while the names are read is a change since.
  struct stat before;
  int error = 0;
  // A failed listing is not reported here; a later lookup with no names kept lists the directory
  // itself.
  if (fstat(directory, &before) == 0 && read(directory, before, error) != nullptr)
    readAhead_[keyOf(before)] = {before.st_mtim, before.st_ctim};
}

void NameCache::entered(const struct stat& status) {
  if (const auto ahead = readAhead_.find(keyOf(status)); ahead != readAhead_.end()) {
    struct stat now;
    // "." must already be the entered directory, so the change of directory comes before this
    // call. The times are compared once; names that pass then stand like any others.
    if (stat(".", &now) != 0 || !sameTimes(ahead->second, now)) names_.erase(keyOf(status));
    readAhead_.erase(ahead);
  }
}

const NameIndex* NameCache::read(int directory, const struct stat& status, int& error) {
  static const NameIndex none;
  // An empty index lets the lookup probe the name as written, and that call reports the proper
  // error.
  if (!S_ISDIR(status.st_mode)) return &none;
  DirectoryReader reader(directory);
  std::string names;
  while (const std::optional<std::string_view> name = reader.next()) {
    // Each name costs its length and one NUL: "ab" and "c" take 3 + 2 = 5 bytes. A listing over
    // the limit is refused whole, not cut short.
    if (names.size() + name->size() + 1 > NameIndex::kMostBytes) {
      error = EOVERFLOW;
      return nullptr;
    }
    names += *name;
    names += '\0';
  }
  error = reader.error();
  if (error != 0) return nullptr;
  // Map entries stay where they are when others are added, so the pointer holds until this entry
  // is erased.
  return &(names_[keyOf(status)] = NameIndex(std::move(names), runSeed()));
}

std::string NameCache::onlyMatch(const NameIndex& names, std::string_view name) {
  if (names.onlyItselfCanMatch(name)) return std::string(name);
  const NameIndex::Found found = names.find(name);
  if (found.count > 1)
    for (const std::string_view each : names.matches(name)) several_.emplace_back(each);
  // With no match or several, the name comes back as written.
  return std::string(found.count == 1 ? found.name : name);
}

}  // namespace tobulletin
