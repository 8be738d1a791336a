#include "platform/files/lock_wait.h"

#include <cstdio>
#include <string>
#include <thread>

#include "base/program_name.h"
#include "base/run_failure.h"

namespace tobulletin {
namespace {

// Short enough that a run queued behind another starts soon after it, long enough to cost
// nothing while it waits.
constexpr std::chrono::milliseconds kPollStep{100};

}  // namespace

bool waitForTurn(const std::function<bool()>& tryOnce, std::chrono::milliseconds patience,
                 const LockWords& words, const std::function<bool()>& passOver) {
  // Tried in steps rather than waited for at once, so that the wait has an end; a stop ends the
  // run during a step as at any other moment.
  const auto giveUpAt = std::chrono::steady_clock::now() + patience;
  bool said = false;
  while (!tryOnce()) {
    if (passOver && passOver()) return false;
    if (!said) {
      const std::string waiting = causeLine(words.waiting) + "\n";
      std::fwrite(waiting.data(), 1, waiting.size(), stderr);
      std::fflush(stderr);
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
