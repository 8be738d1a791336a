#include "platform/files/temporary_name.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>

#include "platform/files/directory_reader.h"

namespace tobulletin {
namespace {

constexpr std::string_view kPrefix = ".tobulletin.";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A run writes a bulletin in well under a second; an hour-old temporary is no run's any more.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

bool inAlphabet(char c) {
  return kAlphabet.find(c) != std::string_view::npos;
}

/// Removes the temporaries in `directory` for which `removable(directory, name)` holds.
template <typename Removable>
void removeTemporaries(int directory, Removable removable) {
  DirectoryReader reader(directory);
  while (const std::optional<std::string_view> entry = reader.next()) {
    const std::string name(*entry);
    if (isTemporaryName(name) && removable(directory, name.c_str()))
      unlinkat(directory, name.c_str(), 0);
  }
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

void removeStaleTemporaries(int directory) {
  removeTemporaries(directory, [](int, const char*) { return true; });
}

void removeOldTemporaries(int directory) {
  const std::time_t now = std::time(nullptr);
  removeTemporaries(directory, [now](int in, const char* name) {
    struct stat status;
    return fstatat(in, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           now - status.st_mtime > kAbandonedAfterSeconds;
  });
}

}  // namespace tobulletin
