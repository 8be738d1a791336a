// The trap as a sysop sees it on a terminal, where the console text and the cause share a screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "e2e/board.h"
#include "e2e/processes.h"

namespace tobulletin::testing {
namespace {

TEST(TrapOnATerminal, ShowsTheMessageFirstAndTheCauseRightUnderIt) {
  const Board board;
  const std::string shown = board.runOnTerminal(TOBULLETIN_PROGRAM, {"missing.cfg"}, "k");
  // The terminal turns every LF into CR LF, the trap message's CR LF as well.
  const std::string expected =
      "\a\aEither the config file was not found or it is not set up properly! Fix it!\r\r\n" +
      board.withRoot(
          "tobulletin: no configuration file missing.cfg in the start directory "
          "<board>: start in the board's directory, or name it with -C DIR\r\n");
  EXPECT_TRUE(shown.ends_with(expected)) << shown;
}

TEST(TrapOnATerminal, AStopDuringThePauseGivesTheTerminalItsModesBack) {
  const Board board;
  termios modes{};
  const std::string shown = board.runOnTerminal(
      TOBULLETIN_PROGRAM, {"missing.cfg"}, "",
      [](pid_t program, int) {
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the pause lasts four
        kill(program, SIGTERM);
      },
      &modes);
  EXPECT_TRUE(shown.ends_with("tobulletin: stopped by SIGTERM\r\n")) << shown;
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(TrapOnATerminal, AKeyEndsThePauseAtOnceAndNothingTypedReachesTheShell) {
  using namespace std::chrono_literals;
  const Board board;
  // The shell reads what is left on the terminal once the run has ended.
  const std::string script = "'" + std::string(TOBULLETIN_PROGRAM) +
                             "' missing.cfg; read -r -t 1 left; echo \"left [$left]\"";
  bool endedAtOnce = false;
  const std::string shown =
      board.runOnTerminal("/bin/bash", {"-c", script}, "", [&](pid_t shell, int terminal) {
        pid_t run = 0;
        if (!waitFor(
                [&] {
                  const std::vector<pid_t> below = descendantsOf(shell);
                  run = below.empty() ? 0 : below.front();
                  return run != 0 && isPausing(run);
                },
                10s))
          return;
        if (write(terminal, "kx\n", 3) != 3) ADD_FAILURE() << "cannot type on the terminal";
        endedAtOnce = waitFor([&] { return isGone(run); }, 2s);  // the pause lasts four
      });
  EXPECT_TRUE(endedAtOnce);
  EXPECT_NE(shown.find("left []"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("kx"), std::string::npos) << shown;  // not even its echo
}

}  // namespace
}  // namespace tobulletin::testing
