#pragma once

#include <chrono>
#include <string_view>

#include "platform/terminal/console.h"

namespace tobulletin {

/// What the part of a run that works under a root monitor (root_monitor.h) and the monitor tell
/// each other besides the console's text.
namespace monitorProtocol {
/// In the text, a request to clear the screen, which only the monitor may do; the console text
/// itself never holds this byte, since the monitor shows no NUL.
inline constexpr char kClearScreen = '\0';
/// The exit status of a run that ended in the trap, for the monitor to pause on its own
/// terminal and then exit with status 1. The program gives no such status itself.
inline constexpr int kTrapped = 3;
}  // namespace monitorProtocol

/// The console of the part of a run that works as the board's account under a root monitor:
/// its text and diagnostics go to the monitor through `relayed` (whose standard output and
/// error are pipes to it), which shows on the sysop's terminal only what its relay lets
/// through. The screen clear and the trap's pause are the monitor's, asked for here.
class MonitoredConsole : public Console {
 public:
  explicit MonitoredConsole(Console& relayed) : relayed_(relayed) {}

  void write(std::string_view bytes) override;
  void clear() override;
  void diagnose(std::string_view line) override { relayed_.diagnose(line); }
  /// Notes that the trap wants its pause, which exitStatus then tells the monitor.
  void pauseForKey(std::chrono::milliseconds) override { paused_ = true; }

  /// The exit status that tells the monitor how the run with `status` ended.
  int exitStatus(int status) const { return paused_ ? monitorProtocol::kTrapped : status; }

 private:
  Console& relayed_;
  bool paused_ = false;
};

}  // namespace tobulletin
