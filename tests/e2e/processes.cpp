#include "e2e/processes.h"

#include <sys/syscall.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tobulletin::testing {

namespace fs = std::filesystem;

std::optional<ProcessState> stateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // For "7 (a) b) S 1", the last bracket leaves " S 1".
  std::istringstream rest(line.substr(line.rfind(')') + 1));  // the name may hold anything
  ProcessState process;
  rest >> process.state >> process.parent;
  return process;
}

bool isGone(pid_t pid) {
  const auto process = stateOf(pid);
  // 'Z' is a process that has ended but that its parent has not yet waited for.
  return !process || process->state == 'Z';
}

std::vector<pid_t> descendantsOf(pid_t pid) {
  std::vector<pid_t> found;
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  std::ifstream children(task + "/children");
  for (pid_t child = 0; children >> child;) {
    found.push_back(child);
    const std::vector<pid_t> below = descendantsOf(child);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

bool isPausing(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(call >> number)) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return descendantsOf(pid).empty();
#endif
  return number == SYS_ppoll && descendantsOf(pid).empty();
}

pid_t heldProcess(const fs::path& program, const fs::path& directory) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // An unreadable link gives an empty path and so no match. Both arguments must be resolved
    // absolute paths, as /proc shows them.
    if (fs::read_symlink(entry.path() / "exe", ignored) != program ||
        fs::read_symlink(entry.path() / "cwd", ignored) != directory)
      continue;
    const pid_t pid = std::stoi(name);
    // Small 't' is a tracer's stop; 'T' is a stop by signal.
    if (const auto process = stateOf(pid); process && process->state == 't') return pid;
  }
  return 0;
}

bool heldReading(pid_t pid, const fs::path& file) {
  // The call it is in, then its arguments: "17 0x5 0x7ffd... 0x302 0x0 ...".
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string descriptor;
  if (!(call >> number >> descriptor) || (number != SYS_pread64 && number != SYS_preadv2))
    return false;
  std::error_code ignored;
  const fs::path proc = "/proc/" + std::to_string(pid) + "/fd";
  // The descriptor is printed in hexadecimal: 0x1f leads to fd/31.
  return fs::read_symlink(proc / std::to_string(std::stol(descriptor, nullptr, 16)), ignored) ==
         file;
}

std::vector<fs::path> openFilesOf(pid_t pid) {
  std::vector<fs::path> open;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored))
    open.push_back(fs::read_symlink(entry.path(), ignored));
  return open;
}

}  // namespace tobulletin::testing
