#include "platform/posix/file_lock.h"

#include <unistd.h>

#include <string>
#include <thread>

#include "base/program_name.h"
#include "base/run_failure.h"

namespace tobulletin {
namespace {

// Short enough that a run queued behind another starts soon after it, long enough to cost
// nothing while it waits.
constexpr std::chrono::milliseconds kPollStep{100};

/// One try at the lock; true also where the file system has no locks to take.
bool tryLock(int fd, std::string_view named) {
  if (takeFileLock(fd, LOCK_EX | LOCK_NB)) return true;
  if (errno != EWOULDBLOCK) failWithSystemError("cannot lock", named, errno);
  return false;
}

}  // namespace

bool waitForLock(int fd, std::chrono::milliseconds patience, const LockWords& words,
                 const std::function<bool()>& passOver) {
  // Tried in steps rather than waited for at once, so that the wait has an end; a stop signal
  // ends the run during a step as at any other moment.
  const auto giveUpAt = std::chrono::steady_clock::now() + patience;
  bool said = false;
  while (!tryLock(fd, words.named)) {
    if (passOver && passOver()) return false;
    if (!said) {
      const std::string waiting = causeLine(words.waiting) + "\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, waiting.data(), waiting.size());
      said = true;
    }
    if (std::chrono::steady_clock::now() >= giveUpAt) {
      const auto seconds = std::chrono::ceil<std::chrono::seconds>(patience).count();
      throw RunFailure(std::string(words.holder) + " after " + std::to_string(seconds) +
                       " seconds; it may be stuck, or still at work");
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

}  // namespace tobulletin
