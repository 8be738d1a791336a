// A run started as root on a board of another account's keeps a root monitor, which holds root's
// terminal and the time, while its child does the work as that account (nobody, here) and holds
// nothing of root's: neither a terminal to push keys into, nor a way to stop root's run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "e2e/board.h"
#include "e2e/owned_board.h"
#include "e2e/processes.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string deadlineCause(int seconds) {
  return "tobulletin: the run did not end within " + std::to_string(seconds) +
         " seconds, the limit that --timeout sets, and was stopped: look for what holds it back "
         "(another run on this board, or the command interpreter), or give it longer with "
         "--timeout=SECONDS (0 for no limit)\n";
}

/// What a process holds of a terminal, as /proc shows it.
struct TerminalHeld {
  pid_t session = 0;
  int controlling = 0;                 // tty_nr: 0 for no controlling terminal
  std::vector<std::string> terminals;  // descriptors open on a character device but /dev/null
  std::string userIds;                 // real, effective, saved and file-system user
};

TerminalHeld terminalHeldBy(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  TerminalHeld held;
  std::ifstream stat(proc + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
  fields >> state >> parent >> group >> held.session >> held.controlling;
  std::error_code ignored;
  for (const auto& fd : fs::directory_iterator(proc + "/fd", ignored)) {
    struct stat status;
    if (::stat(fd.path().c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
        status.st_rdev != makedev(1, 3))
      held.terminals.push_back(fs::read_symlink(fd.path(), ignored));
  }
  std::ifstream statusFile(proc + "/status");
  for (std::string entry; std::getline(statusFile, entry);)
    if (entry.starts_with("Uid:")) held.userIds = entry.substr(4);
  return held;
}

/// The first of `run`'s descendants whose command is `name`; 0 for none yet.
pid_t descendantNamed(pid_t run, const std::string& name) {
  for (const pid_t pid : descendantsOf(run)) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string command;
    if (std::getline(comm, command) && command == name) return pid;
  }
  return 0;
}

TEST_F(OwnedBoard, OnATerminalOnlyTheRootMonitorHoldsItAndAKeyEndsItsPause) {
  const std::string probe = board.writeScript("probe.sh", "exec /bin/sleep 30\n");
  handTo(other, otherGroup);
  std::optional<TerminalHeld> monitor;
  std::optional<TerminalHeld> worker;
  bool endedAtOnce = false;
  const std::string shown = board.runOnTerminal(
      "/usr/bin/env", {"COMSPEC=" + probe, program, "bulletin.cfg"}, "",
      [&](pid_t run, int terminal) {
        pid_t interpreter = 0;
        if (!waitFor([&] { return (interpreter = descendantNamed(run, "sleep")) != 0; }, 10s))
          return;
        const std::vector<pid_t> below = descendantsOf(run);
        monitor = terminalHeldBy(run);
        worker = terminalHeldBy(below.front());
        kill(interpreter, SIGKILL);  // no listing, so the run ends in the trap
        if (!waitFor([&] { return isPausing(run); }, 10s)) return;
        if (write(terminal, "k", 1) != 1) ADD_FAILURE() << "cannot type on the terminal";
        endedAtOnce = waitFor([&] { return isGone(run); }, 2s);  // the pause lasts four
      });
  ASSERT_TRUE(monitor && worker);
  EXPECT_NE(monitor->controlling, 0);
  EXPECT_FALSE(monitor->terminals.empty());
  const std::string nobody = std::to_string(other);
  EXPECT_EQ(worker->userIds, "\t" + nobody + "\t" + nobody + "\t" + nobody + "\t" + nobody);
  EXPECT_EQ(worker->controlling, 0);
  EXPECT_NE(worker->session, monitor->session);
  EXPECT_EQ(worker->terminals, std::vector<std::string>{});
  EXPECT_TRUE(endedAtOnce);
  EXPECT_NE(shown.find("\a\aEither the config file was not found"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\n")) << shown;  // the key is neither shown nor left
}

TEST_F(OwnedBoard, AnOutputAtTheRunsOwnStandardOutputOrErrorIsRefused) {
  const struct {
    std::vector<std::string> arguments;
    std::string cause;
  } cases[] = {
      {{"--html=/dev/stdout", "bulletin.cfg"},
       "cannot create HTML edition /dev/stdout: it is the run's own standard output"},
      {{"--json=/dev/stderr", "bulletin.cfg"},
       "cannot create JSON edition /dev/stderr: it is the run's own standard error"},
      {{"--check", "--html=/dev/fd/1", "bulletin.cfg"},
       "cannot create HTML edition /dev/fd/1: it is the run's own standard output"},
  };
  const std::string wayOn =
      ", which a run started as root passes on to root's terminal as console text alone: write "
      "it to a file, or run the job as the board's account (runuser -u nobody --)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    const auto before = board.snapshot();
    const ProgramResult result = run(c.arguments);
    EXPECT_EQ(result.err, "tobulletin: " + c.cause + wayOn + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.find("<html"), std::string::npos) << result.out;
    EXPECT_EQ(board.snapshot(), before);
  }
}

/// A monitored run whose COMSPEC interpreter notes its number and then runs `body`.
class MonitoredRun : public OwnedBoard {
 protected:
  ProgramResult runWithInterpreter(const std::string& body, std::vector<std::string> options,
                                   std::function<void(pid_t)> whileRunning = {}) {
    const std::string script = board.writeScript(
        "interpreter.sh", "echo $$ >\"$(dirname \"$0\")/interpreter.pid\"\n" + body);
    handTo(other, otherGroup);
    before_ = board.snapshot();
    options.push_back("bulletin.cfg");
    return board.run(program, {.arguments = options,
                               .input = "k",
                               .environment = {{"COMSPEC", script}},
                               .whileRunning = std::move(whileRunning)});
  }
  pid_t interpreter() const { return std::stoi(board.read("tools/interpreter.pid")); }
  /// The board as it was but for the interpreter's note: nothing else left.
  void expectBoardAsItWas() const {
    auto now = board.snapshot();
    now.erase("tools/interpreter.pid");
    auto before = before_;
    before.erase("tools/interpreter.pid");
    EXPECT_EQ(now, before);
  }

 private:
  std::map<std::string, std::string> before_;
};

TEST_F(MonitoredRun, PastItsDeadlineTheMonitorEndsTheRunThoughTheAccountStoppedIt) {
  const struct {
    const char* what;
    bool stopped;  // the account holds the part that works as it with SIGSTOP
  } cases[] = {{"an interpreter that sleeps", false}, {"a run the account stopped", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult result = runWithInterpreter(
        "echo 'KESTREL  DAT' >userlist.txt\nexec sleep 30\n", {"--timeout=3"}, [&](pid_t run) {
          if (!c.stopped) return;
          pid_t worker = 0;
          if (!waitFor([&] { return descendantNamed(run, "sleep") != 0; }, 10s)) return;
          worker = descendantsOf(run).front();
          kill(worker, SIGSTOP);
        });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, deadlineCause(3));
    expectBoardAsItWas();
    EXPECT_TRUE(isGone(interpreter()));
  }
}

TEST_F(MonitoredRun, AStopThatReachesTheMonitorIsPassedOnAndTheMonitorDiesOfIt) {
  const ProgramResult result =
      runWithInterpreter("echo 'KESTREL  DAT' >userlist.txt\nexec sleep 30\n", {}, [&](pid_t run) {
        if (waitFor([&] { return descendantNamed(run, "sleep") != 0; }, 10s)) kill(run, SIGINT);
      });
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(result.err, "tobulletin: stopped by SIGINT\n");  // told by the part that stopped
  expectBoardAsItWas();
  EXPECT_TRUE(isGone(interpreter()));
}

TEST_F(MonitoredRun, APartTheAccountKillsIsNamedAndWhatItLeftIsEnded) {
  // The interpreter, nobody's own, kills the part that started it and lingers, orphaned.
  const ProgramResult result = runWithInterpreter("kill -KILL $PPID\nexec sleep 30\n", {});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tobulletin: the part of the run that works as nobody, the owner of " +
                            startedIn() +
                            ", was ended by SIGKILL, which the run did not send: see what else "
                            "runs as that account, or whether the system ran out of memory\n");
  EXPECT_TRUE(isGone(interpreter()));
}

}  // namespace
}  // namespace tobulletin::testing
