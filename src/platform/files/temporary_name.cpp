#include "platform/files/temporary_name.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "platform/files/directory_reader.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_lock.h"

namespace tobulletin {
namespace {

constexpr std::string_view kPrefix = ".tobulletin.";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool inAlphabet(char c) {
  return kAlphabet.find(c) != std::string_view::npos;
}

/// Whether `name` in `directory` is still the file open as `fd`.
bool nameLeadsTo(int directory, const char* name, int fd) {
  struct stat named;
  struct stat open;
  return fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

/// Removes `name` from `directory` when it is a regular file that nobody holds. The hold is
/// tried without waiting, and the name checked again under it: a creator that lost the race to
/// hold its new file sees the name gone, and makes another.
void removeIfAbandoned(int directory, const char* name) {
  const FileDescriptor fd(
      openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status;
  if (!fd.valid() || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  if (nameLeadsTo(directory, name, fd.get())) unlinkat(directory, name, 0);
}

}  // namespace

std::string newTemporaryName() {
  std::array<unsigned char, kRandomLength> random{};
  if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    // Without the kernel's randomness a weaker source still gives names that rarely collide,
    // and a collision only costs another try.
    for (unsigned char& byte : random) byte = static_cast<unsigned char>(::random());
  }
  std::string name(kPrefix);
  for (const unsigned char byte : random) name += kAlphabet[byte % kAlphabet.size()];
  return name;
}

bool isTemporaryName(std::string_view name) {
  if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + kRandomLength) return false;
  name.remove_prefix(kPrefix.size());
  return std::all_of(name.begin(), name.end(), inAlphabet);
}

void holdInUse(int fd) {
  takeFileLock(fd, LOCK_EX);
}

bool holdNamedInUse(int directory, const std::string& name, int fd) {
  // Between the create and the hold a clean-up may take the new file for abandoned. The hold
  // waits for such a clean-up to let go, and the name tells afterwards whether it struck.
  return takeFileLock(fd, LOCK_EX) && nameLeadsTo(directory, name.c_str(), fd);
}

void removeAbandonedTemporaries(int directory) {
  DirectoryReader reader(directory);
  while (const std::optional<std::string_view> entry = reader.next()) {
    if (!isTemporaryName(*entry)) continue;
    const std::string name(*entry);
    removeIfAbandoned(directory, name.c_str());
  }
}

}  // namespace tobulletin
