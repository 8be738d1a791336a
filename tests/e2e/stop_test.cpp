// Stopping a run from outside: a stop signal, or the run killed outright. Whatever the moment,
// the run leaves nothing of its own but the bulletins it has already replaced, and its child
// goes with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "e2e/board.h"
#include "e2e/processes.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StoppedRun : public ::testing::Test {
 protected:
  StoppedRun() {
    writeNightlyBoard(board);
    board.write("users/MARA.DAT", playerFile({"Mara", 99, 1, 1}));
  }

  /// Every file of the board but the test's own tools.
  std::map<std::string, std::string> boardFiles() const {
    auto files = board.snapshot();
    std::erase_if(files, [](const auto& file) { return file.first.starts_with("tools"); });
    return files;
  }

  /// Runs with a COMSPEC script that notes its process number in `interpreter`, then runs
  /// `body`; `options` come before the configuration.
  ProgramResult runWithInterpreter(const std::string& body, pid_t& interpreter,
                                   std::vector<std::string> options = {}) const {
    const std::string script = board.writeScript(
        "interpreter.sh", "echo $$ >\"$(dirname \"$0\")/interpreter.pid\"\n" + body);
    options.push_back("bulletin.cfg");
    const ProgramResult result =
        board.run(TOBULLETIN_PROGRAM,
                  {.arguments = options, .input = "k", .environment = {{"COMSPEC", script}}});
    interpreter = std::stoi(board.read("tools/interpreter.pid"));
    return result;
  }

  /// One line that names the signal, its exit status, no trap, and the board as it was.
  void expectStoppedBy(const ProgramResult& result, const std::string& program,
                       const std::string& signalName, int signalNumber,
                       const std::map<std::string, std::string>& before) const {
    EXPECT_EQ(result.status, 128 + signalNumber);
    EXPECT_EQ(result.signal, signalNumber);
    EXPECT_EQ(result.err, program + ": stopped by " + signalName + "\n");
    EXPECT_EQ(result.out.find('\a'), std::string::npos) << result.out;
    EXPECT_EQ(boardFiles(), before);
  }

  Board board;
};

struct StopCase {
  const char* name;
  int number;
  friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class StopDuringTheListing : public StoppedRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopDuringTheListing, StopsTheInterpreterAndRemovesTheListing) {
  // The interpreter has begun its listing when the signal comes, and would go on for long.
  const auto before = boardFiles();
  pid_t interpreter = 0;
  const ProgramResult result = runWithInterpreter(
      "echo 'KESTREL  DAT' >userlist.txt\n"
      "kill -s " +
          std::string(GetParam().name).substr(3) +
          " $PPID\n"
          "exec sleep 30\n",
      interpreter);
  expectStoppedBy(result, "tobulletin", GetParam().name, GetParam().number, before);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(isGone(interpreter));
}

INSTANTIATE_TEST_SUITE_P(Stop, StopDuringTheListing,
                         ::testing::Values(StopCase{"SIGTERM", SIGTERM}, StopCase{"SIGINT", SIGINT},
                                           StopCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<StopCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(StoppedRun, AnInterpreterThatIgnoresTheStopIsKilled) {
  const auto before = boardFiles();
  pid_t interpreter = 0;
  const ProgramResult result =
      runWithInterpreter("trap '' TERM\nkill -s TERM $PPID\nexec sleep 30\n", interpreter);
  expectStoppedBy(result, "tobulletin", "SIGTERM", SIGTERM, before);
  EXPECT_TRUE(isGone(interpreter));
}

TEST_F(StoppedRun, ARunPastItsDeadlineEndsAsAStopDoesAndFailsNamingTheOption) {
  const auto before = boardFiles();
  pid_t interpreter = 0;
  const ProgramResult result = runWithInterpreter(
      "echo 'KESTREL  DAT' >userlist.txt\nexec sleep 30\n", interpreter, {"--timeout=2"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "tobulletin: the run did not end within 2 seconds, the limit that --timeout sets, and "
            "was stopped: look for what holds it back (another run on this board, or the command "
            "interpreter), or give it longer with --timeout=SECONDS (0 for no limit)\n");
  EXPECT_EQ(result.out.find('\a'), std::string::npos) << result.out;
  EXPECT_EQ(boardFiles(), before);
  EXPECT_TRUE(isGone(interpreter));
}

TEST_F(StoppedRun, CtrlCOnATerminalEndsAShellLoopOverBoards) {
  const auto before = boardFiles();
  const fs::path started = board.root() / "tools" / "listing.started";
  const std::string slow =
      board.writeScript("slow.sh", "touch \"" + started.string() + "\"\nexec sleep 10\n");
  // bash waits to see how the run ended and goes on when it exited: dash would end the loop
  // at Ctrl-C whatever the run did.
  const std::string loop = "for b in 1 2; do COMSPEC='" + slow + "' '" + TOBULLETIN_PROGRAM +
                           "' bulletin.cfg; echo next; done";
  const std::string shown =
      board.runOnTerminal("/bin/bash", {"-c", loop}, "", [&](pid_t, int terminal) {
        if (!waitFor([&] { return fs::exists(started); }, 10s)) return;
        if (write(terminal, "\x03", 1) != 1) ADD_FAILURE() << "cannot type on the terminal";
      });
  EXPECT_EQ(shown.find("next"), std::string::npos) << shown;
  EXPECT_NE(shown.find("tobulletin: stopped by SIGINT"), std::string::npos) << shown;
  EXPECT_EQ(boardFiles(), before);
}

TEST_F(StoppedRun, ASigtermDuringThePlayerLoopLeavesTheBulletinsAsTheyWere) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  const auto before = boardFiles();
  // The signal comes as the second player's file is opened.
  const ProgramResult result = board.run(
      kStrace,
      {.arguments = {"-qq", "-o", "/dev/null", "-P", "MARA.DAT", "-e", "trace=openat", "-e",
                     "inject=openat:signal=SIGTERM", TOBULLETIN_PROGRAM, "bulletin.cfg"},
       .input = "k"});
  expectStoppedBy(result, "tobulletin", "SIGTERM", SIGTERM, before);
}

TEST_F(StoppedRun, ASigtermWhileABulletinIsWrittenLeavesOnlyTheBulletinsAlreadyReplaced) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  const auto before = boardFiles();
  const auto stopAtFsync = [&](const char* when) {
    return board.run(kStrace,
                     {.arguments = {"-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                                    std::string("inject=fsync:signal=SIGTERM:when=") + when,
                                    TOBULLETIN_PROGRAM, "bulletin.cfg"},
                      .input = "k"});
  };
  // The colour bulletin is complete but not yet in place.
  expectStoppedBy(stopAtFsync("1"), "tobulletin", "SIGTERM", SIGTERM, before);
  // The colour bulletin has been replaced, the plain one not.
  const ProgramResult result = stopAtFsync("2");
  EXPECT_EQ(result.status, 128 + SIGTERM);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.err, "tobulletin: stopped by SIGTERM\n");
  auto after = boardFiles();
  EXPECT_NE(after["TOPTEN.ANS"].find("Kestrel"), std::string::npos);
  after["TOPTEN.ANS"] = before.at("TOPTEN.ANS");
  EXPECT_EQ(after, before);
}

TEST_F(StoppedRun, TheListingHelperStopsWithoutLeavingItsUnfinishedListing) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  const auto before = boardFiles();
  // The signal comes as the helper writes its listing.
  const ProgramResult result =
      board.run(kStrace, {.arguments = {"-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                                        "inject=write:signal=SIGTERM:when=1", TOBULLETIN_SHELL,
                                        "/C", "dir users\\*.dat >userlist.txt"}});
  expectStoppedBy(result, "tobulletin-shell", "SIGTERM", SIGTERM, before);
}

TEST_F(StoppedRun, AKilledRunTakesItsListingHelperAlong) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  const auto before = boardFiles();
  pid_t helper = 0;
  bool helperEnded = false;
  // The tracer holds the helper for two seconds once it has made sure that its parent lives;
  // meanwhile the run is killed, which nothing can catch.
  ProgramRun how{
      .arguments = {"-f", "-qq", "-o", "/dev/null", "-e", "trace=getppid", "-e",
                    "inject=getppid:delay_exit=2000000", TOBULLETIN_PROGRAM, "bulletin.cfg"},
      .input = "k"};
  how.whileRunning = [&](pid_t) {
    const fs::path program = fs::canonical(TOBULLETIN_SHELL);
    const fs::path directory = fs::canonical(board.root());
    if (!waitFor([&] { return (helper = heldProcess(program, directory)) != 0; }, 10s)) return;
    std::this_thread::sleep_for(300ms);  // well inside the hold, after the check of the parent
    if (const auto process = stateOf(helper)) kill(process->parent, SIGKILL);
    helperEnded = waitFor([&] { return isGone(helper); }, 10s);
  };
  board.run(kStrace, how);
  ASSERT_NE(helper, 0);
  EXPECT_TRUE(helperEnded);
  EXPECT_EQ(boardFiles(), before);
}

}  // namespace
}  // namespace tobulletin::testing
