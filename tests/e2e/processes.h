#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

namespace tobulletin::testing {

/// What /proc tells of one process: its state letter and its parent; nothing once it is gone.
struct ProcessState {
  char state = 0;
  pid_t parent = 0;
};
std::optional<ProcessState> stateOf(pid_t pid);

bool isGone(pid_t pid);

/// The children of `pid`, their children and so on, parents before their children: a run on a
/// board of another account's starts its work in a child of its root monitor, so what that
/// work starts is a grandchild of the process a test starts.
std::vector<pid_t> descendantsOf(pid_t pid);

/// Whether `pid` waits in poll with no child left: a run in the trap's pause.
bool isPausing(pid_t pid);

/// A process running `program` in `directory` that a tracer holds stopped; 0 when there is none.
pid_t heldProcess(const std::filesystem::path& program, const std::filesystem::path& directory);

/// Whether the stopped process `pid` is held as it enters a positioned read (pread64 or
/// preadv2) of `file`.
bool heldReading(pid_t pid, const std::filesystem::path& file);

/// Where each of `pid`'s open descriptors leads, as /proc shows it.
std::vector<std::filesystem::path> openFilesOf(pid_t pid);

/// Waits up to `limit` for `done`, checking every few milliseconds.
template <typename Condition>
bool waitFor(Condition done, std::chrono::milliseconds limit) {
  for (const auto end = std::chrono::steady_clock::now() + limit;
       std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(5)))
    if (done()) return true;
  return false;
}

}  // namespace tobulletin::testing
