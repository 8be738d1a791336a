/*
 * Ties a helper's life to the process that started it. The starter puts its own pid into the
 * helper's environment with nameParentIn; the helper calls endWithParent to ask for the signal and
 * then compares that pid with its actual parent.
 */
#include "platform/posix/parent_watch.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/posix/linux_only.h"

namespace tobulletin::parentWatch {
namespace {

constexpr const char* kVariable = "TOBULLETIN_PARENT_PID";

}  // namespace

void nameParentIn(std::vector<std::string>& environment) {
  const std::string prefix = std::string(kVariable) + "=";
  std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
  environment.push_back(prefix + std::to_string(getpid()));
}

void endWithParent() {
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return;
  const std::string_view text = value;
  pid_t parent = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parent);
  // The whole text must be a positive number: "12x" or "0" leaves the helper running unwatched.
  if (error != std::errc() || end != text.data() + text.size() || parent <= 0) return;
  linuxOnly::signalWhenParentEnds(SIGTERM);
  // The parent may have ended before the line above; then no signal will come for it.
  if (getppid() != parent) raise(SIGTERM);
}

}  // namespace tobulletin::parentWatch
