/*
 * Decides whether a flock on a directory belongs to a process that could write there.
 * writerHoldsLockOn goes through /proc/locks, flockHolderOf picks the holder's pid from a matching
 * line, and statusMayWrite weighs that process's accounts against the directory's mode. The search
 * stops at the first holder that may write.
 */
#include "platform/posix/lock_holders.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tobulletin {
namespace {

/// The numbers after `field` ("Uid:") in a /proc/PID/status text.
std::vector<unsigned long> numbersOf(std::string_view status, std::string_view field) {
  std::istringstream lines{std::string(status)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(field)) continue;
    std::istringstream words(line.substr(field.size()));
    // Reading stops at the first word that is no number, and a field without numbers gives an
    // empty vector.
    return {std::istream_iterator<unsigned long>(words), std::istream_iterator<unsigned long>()};
  }
  return {};
}

std::optional<std::string> readText(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<pid_t> flockHolderOf(const std::string& line, dev_t device, ino_t inode) {
  std::istringstream words(line);
  std::string number, kind, advisory, access, file;
  long pid = 0;
  // In a waiter's line the arrow shifts the words by one, so `pid` would be read from "WRITE" and
  // the extraction fails.
  if (!(words >> number >> kind >> advisory >> access >> pid >> file) || kind != "FLOCK")
    return std::nullopt;  // a waiter's line has "->" where the kind stands
  unsigned major = 0, minor = 0;
  unsigned long long node = 0;
  // Major and minor are hexadecimal, the inode decimal: "08:1f:1234" gives 8, 31 and 1234.
  if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &node) != 3) return std::nullopt;
  if (makedev(major, minor) != device || node != inode || pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool statusMayWrite(std::string_view status, const struct stat& directory) {
  const std::vector<unsigned long> users = numbersOf(status, "Uid:");
  const std::vector<unsigned long> groups = numbersOf(status, "Gid:");
  // The effective id is the second number, so a shorter list cannot answer and counts as no right
  // to write.
  if (users.size() < 2 || groups.size() < 2) return false;
  const unsigned long user = users[1];  // real, effective, saved, file system
  if (user == 0) return true;
  // The first class that fits decides alone: with mode 0575 the owner is refused, although the
  // group may write.
  if (user == directory.st_uid) return (directory.st_mode & S_IWUSR) != 0;
  std::vector<unsigned long> member = numbersOf(status, "Groups:");
  // The effective group joins the supplementary ones, so a single search covers both.
  member.push_back(groups[1]);
  if (std::ranges::find(member, directory.st_gid) != member.end())
    return (directory.st_mode & S_IWGRP) != 0;
  return (directory.st_mode & S_IWOTH) != 0;
}

bool writerHoldsLockOn(const struct stat& directory) {
  const std::optional<std::string> locks = readText("/proc/locks");
  if (!locks) return true;
  std::istringstream lines(*locks);
  for (std::string line; std::getline(lines, line);) {
    const std::optional<pid_t> holder = flockHolderOf(line, directory.st_dev, directory.st_ino);
    if (!holder) continue;
    const std::optional<std::string> status =
        readText("/proc/" + std::to_string(*holder) + "/status");
    // An unreadable status means no writer here, but the search goes on, since a shared flock can
    // have several holders.
    if (status && statusMayWrite(*status, directory)) return true;
  }
  return false;
}

}  // namespace tobulletin
