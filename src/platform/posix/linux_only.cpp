/*
 * Wraps calls of Linux and the GNU C library so that callers need not name them. Most functions
 * make one system call and hand back its result, with errno left for the caller to read. The /proc
 * readers are the longer ones: they turn links and stat lines into strings and pids, and answer
 * with nothing or an empty list when /proc cannot be read.
 */
#include "platform/posix/linux_only.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tobulletin::linuxOnly {

namespace {

/// What the link `name` in `directory` leads to; nothing when it cannot be read, or is longer
/// than a path may be.
std::optional<std::string> readLinkAt(int directory, const char* name) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t length = readlinkat(directory, name, buffer.data(), buffer.size());
  // readlinkat cuts a long target short without an error, so a result that fills the buffer counts
  // as unreadable. It also adds no ending NUL, hence the explicit length below.
  if (length < 0 || static_cast<std::size_t>(length) == buffer.size()) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::string> procSelfLink(std::string_view entry) {
  const std::string link = "/proc/self/" + std::string(entry);
  const std::optional<std::string> target = readLinkAt(AT_FDCWD, link.c_str());
  if (!target || target->empty() || target->front() != '/') return std::nullopt;
  return target;
}

std::optional<std::string> linkTarget(int link) {
  // An empty name makes readlinkat read the link that the descriptor itself refers to.
  return readLinkAt(link, "");
}

bool isInProc(int directory) {
  struct statfs status;
  return fstatfs(directory, &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

int openUnnamedFile(int directory, mode_t mode) {
  return openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool lacksUnnamedFiles(int error) {
  // EISDIR comes from kernels that do not know O_TMPFILE and see only a directory opened for
  // writing.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int nameUnnamedFile(int fd, int directory, const char* name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is itself a link, so it must be followed to reach the unnamed file.
  const int linked = linkat(AT_FDCWD, self.c_str(), directory, name, AT_SYMLINK_FOLLOW);
  if (linked == 0 || errno != ENOENT) return linked;
  return linkat(fd, "", directory, name, AT_EMPTY_PATH);  // no /proc: the privileged way
}

ssize_t readAtIfInMemory(int fd, char* buffer, std::size_t size, off_t offset) {
  iovec into{buffer, size};
  return preadv2(fd, &into, 1, offset, RWF_NOWAIT);
}

std::uint64_t unguessableNumber() {
  std::uint64_t number = 0;
  // A short or refused read counts as no number, so 0 never carries partly filled bytes.
  if (getrandom(&number, sizeof number, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof number))
    return 0;
  return number;
}

void signalWhenParentEnds(int signal) {
  // Linux keeps this setting for the calling process only; a child made by fork does not inherit
  // it.
  prctl(PR_SET_PDEATHSIG, signal);
}

void closeFromInChild(posix_spawn_file_actions_t& actions, int lowest) {
  posix_spawn_file_actions_addclosefrom_np(&actions, lowest);
}

int becomeSubreaper() {
  return prctl(PR_SET_CHILD_SUBREAPER, 1);
}

std::vector<pid_t> childrenOfThisProcess() {
  const std::string self = std::to_string(getpid());
  std::vector<pid_t> children;
  std::error_code ignored;
  // With `ignored`, a /proc that cannot be opened yields an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read; its file then gives no line and it is
    // passed over.
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // "pid (name) state parent ...": the name may hold anything, so it is skipped from its end.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    std::string parent;
    // For "7 (a) b) S 42 1", the text after the last ")" gives state "S" and parent "42", so 7 is
    // a child when this process is 42.
    if (rest >> state >> parent && parent == self) children.push_back(std::stoi(name));
  }
  return children;
}

void closeDescriptorsFrom(int lowest) {
  close_range(static_cast<unsigned>(lowest), ~0U, 0);
}

int refuseAttachment() {
  return prctl(PR_SET_DUMPABLE, 0);
}

int pipeClosedOnExec(int ends[2]) {
  return pipe2(ends, O_CLOEXEC);
}

int clearEnvironment() {
  return clearenv();
}

const char* signalAbbreviation(int signal) {
  return sigabbrev_np(signal);
}

}  // namespace tobulletin::linuxOnly
