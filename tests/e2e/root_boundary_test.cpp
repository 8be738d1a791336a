// A run started as root hands nothing of root's across to the board's account: not its terminal,
// descriptors or variables to the children it starts, not a file of root's to a write in place,
// not its trust to what another account could change, and not its lock to another account.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/board.h"
#include "e2e/machine_settings.h"
#include "e2e/owned_board.h"
#include "e2e/processes.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRootAlone =
    ", and a run started as root takes its orders only from what root alone may change: ";
// What is never handed over, a directory above the board, is left to a run as its account.
const std::string kRunAsNobody =
    "run the job as nobody (runuser -u nobody --, or User=nobody in its unit)";

// A file that cannot be opened reads as an empty string, so callers test for emptiness and not for
// an error. It reads to the end of the stream because files under /proc report a size of 0.
std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// What /proc shows of a running process.
struct ProcessView {
  pid_t pid = 0;
  pid_t session = 0;
  // The default is not 0, so a view that was never filled in does not pass for a process without a
  // terminal.
  int terminal = -1;                       // 0 for no controlling terminal
  std::map<int, std::string> descriptors;  // each with what it is open on
  std::map<std::string, std::string> environment;
  // Filled in by viewInterpreterOf, which knows the run's pid; viewOfSleeping leaves it false.
  bool parentHidden = false;  // the run's own /proc entries are root's, not the account's
};

/// What /proc shows of `pid` once it sleeps; nothing while it is still starting (a new program's
/// name shows before the descriptors kept only until exec are closed) or when it is gone.
std::optional<ProcessView> viewOfSleeping(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  ProcessView view{pid};
  const std::string stat = readWhole(proc + "/stat");
  // The program name stands in parentheses and may itself hold spaces or a ')', so the last ')' is
  // the one that ends it. In "812 (a) b) S 800" the state S is two characters after that one.
  const std::size_t nameEnd = stat.rfind(')');
  // A process that is gone gives an empty text, which has no ')' and ends here.
  if (nameEnd == std::string::npos || nameEnd + 2 > stat.size()) return std::nullopt;
  std::istringstream fields(stat.substr(nameEnd + 2));
  char state = 0;
  pid_t parent = 0;
  pid_t group = 0;
  // The order is fixed by /proc: state, parent, process group, session, terminal. Parent and group
  // are read only to step over them.
  fields >> state >> parent >> group >> view.session >> view.terminal;
  if (state != 'S') return std::nullopt;
  std::error_code error;
  // If the directory cannot be opened the loop has no rounds and `error` stays set, which the
  // check after the loop catches.
  for (const auto& fd : fs::directory_iterator(proc + "/fd", error)) {
    const fs::path target = fs::read_symlink(fd.path(), error);
    // A descriptor that went away between listing and reading means the process is still changing,
    // so the whole view is dropped and the caller looks again.
    if (error) return std::nullopt;
    view.descriptors[std::stoi(fd.path().filename())] = target.string();
  }
  if (error) return std::nullopt;
  std::istringstream environment(readWhole(proc + "/environ"));
  // Entries in environ end in a NUL byte, not a newline, so a value with line breaks stays whole.
  for (std::string entry; std::getline(environment, entry, '\0');) {
    const std::size_t equals = entry.find('=');
    // "LANG=C" becomes LANG with the value C. Without a '=' the position is npos, so the whole
    // entry becomes the name and the value is empty.
    view.environment[entry.substr(0, equals)] =
        equals == std::string::npos ? "" : entry.substr(equals + 1);
  }
  return view;
}

/// The command interpreter that the run `run` starts, seen once it has become sleep, and then
/// killed, so that the run goes on; nothing when none came in time.
std::optional<ProcessView> viewInterpreterOf(pid_t run) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) {
    for (const pid_t child : descendantsOf(run)) {
      if (readWhole("/proc/" + std::to_string(child) + "/comm") != "sleep\n") continue;
      const std::optional<ProcessState> process = stateOf(child);
      std::optional<ProcessView> view = viewOfSleeping(child);
      if (!process || !view) continue;
      // The part of the run that started it holds root's descriptors or the monitor's pipes.
      struct stat parent;
      view->parentHidden =
          stat(("/proc/" + std::to_string(process->parent) + "/fd").c_str(), &parent) == 0 &&
          parent.st_uid == 0;
      kill(child, SIGKILL);
      return view;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

/// Whether the variable `name` is one the interpreter may have: kept from root, the owner's own,
/// or PWD, which its shell sets itself.
bool isKeptFromRoot(const std::string& name) {
  for (const char* kept :
       {"PWD", "COMSPEC", "TERM", "LANG", "TZ", "PATH", "HOME", "USER", "LOGNAME", "SHELL"})
    if (name == kept) return true;
  // Whole families pass by prefix: LC_ALL is allowed, while SECRET_TOKEN matches neither a prefix
  // nor a name above and fails the test.
  return name.starts_with("LC_") || name.starts_with("TOBULLETIN_");
}

TEST_F(OwnedBoard, TheCommandInterpreterGetsNoTerminalDescriptorOrVariableOfRoots) {
  const Board vault;  // root's alone, for the log of a job run by cron
  const std::string log = (vault.root() / "cron.log").string();
  // exec keeps the pid while the name turns into sleep, which is what viewInterpreterOf waits for.
  // The 30 seconds outlast its search of 10.
  const std::string probe = board.writeScript("probe.sh", "exec /bin/sleep 30\n");
  handTo(other, otherGroup);
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const struct {
    const char* how;
    std::function<std::optional<ProcessView>()> run;
  } runs[] = {
      {"by hand, on a terminal",
       [&] {
         std::optional<ProcessView> seen;
         // env sets the two variables and then replaces itself with the program, so the pid stays
         // that of the run.
         board.runOnTerminal(
             "/usr/bin/env",
             {"COMSPEC=" + probe, "SECRET_TOKEN=hunter2", program, "--check", "bulletin.cfg"}, "k",
             [&](pid_t run, int) { seen = viewInterpreterOf(run); });
         return seen;
       }},
      {"by cron, into a log",
       [&] {
         std::optional<ProcessView> seen;
         // After -c the shell takes `program` as $0 and `log` as $1. Its own exec keeps the pid
         // here too, and both output streams of the run go to root's log.
         board.run("/bin/sh",
                   {.arguments = {"-c", "exec \"$0\" bulletin.cfg >\"$1\" 2>&1", program, log},
                    .input = "k",
                    .environment = {{"COMSPEC", probe}, {"SECRET_TOKEN", "hunter2"}},
                    .whileRunning = [&](pid_t run) { seen = viewInterpreterOf(run); }});
         return seen;
       }},
  };
  for (const auto& way : runs) {
    SCOPED_TRACE(way.how);
    const std::optional<ProcessView> seen = way.run();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->parentHidden);      // no account may attach to the run that holds them
    EXPECT_EQ(seen->session, seen->pid);  // a session of its own
    EXPECT_EQ(seen->terminal, 0);
    // This must stop the test when it fails, since the at() calls below throw on a missing
    // descriptor.
    ASSERT_EQ(seen->descriptors.size(), 3u);
    EXPECT_EQ(seen->descriptors.at(0), "/dev/null");
    // /proc shows a pipe as "pipe:" and a number, so a terminal or the log handed through would
    // show its path here instead.
    for (const int fd : {1, 2}) {
      EXPECT_TRUE(seen->descriptors.at(fd).starts_with("pipe:")) << seen->descriptors.at(fd);
      EXPECT_NE(seen->descriptors.at(fd), log);
    }
    for (const auto& [name, value] : seen->environment)
      EXPECT_TRUE(isKeptFromRoot(name)) << name << "=" << value;
    // HOME must come from the user database entry of nobody; root's own value would differ.
    const std::map<std::string, std::string> owners{
        {"HOME", nobody->pw_dir}, {"USER", "nobody"}, {"COMSPEC", probe}};
    for (const auto& [name, value] : owners)
      EXPECT_EQ(seen->environment.contains(name) ? seen->environment.at(name) : "", value) << name;
  }
}

TEST_F(OwnedBoard, WhatTheInterpreterWritesReachesRootsConsoleOnlyAsPlainText) {
  // The script sends an escape sequence ended by a bell, then a control character in its two-byte
  // UTF-8 form, and a clear-screen sequence on the error stream.
  const std::string noisy = board.writeScript("noisy.sh",
                                              "printf 'out \\033]0;owned\\007\\302\\233 2J\\r\\n'\n"
                                              "printf 'err \\033[2J' >&2\nexit 1\n");
  handTo(other, otherGroup);
  const ProgramResult result = board.run(
      program, {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", noisy}}});
  // Each control byte is expected as a backslash and three octal digits, so ESC shows as the four
  // characters \033, and the line ending \r\n comes out as \n.
  EXPECT_NE(result.out.find("out \\033]0;owned\\007\\302\\233 2J\n"), std::string::npos)
      << result.out;
  EXPECT_TRUE(result.err.starts_with("err \\033[2J\n")) << result.err;
  EXPECT_EQ((result.out + result.err).find("\x1b]"), std::string::npos);
}

/// fs.protected_hardlinks, which keeps accounts from linking files they do not own, turned off
/// only while the test asks, as on machines that still run without it, and put back as it was
/// however the test ends.
class UnprotectedHardLinks : public OwnedBoard {
 protected:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_hardlinks";

  void SetUp() override {
    OwnedBoard::SetUp();
    if (IsSkipped()) return;
    if (!MachineSettings::canChange(kSetting)) GTEST_SKIP() << "needs a writable " << kSetting;
  }
  void protect(bool on) {
    if (on)
      settings_.restore(kSetting);
    else
      settings_.change(kSetting, "0\n");
  }

 private:
  MachineSettings settings_;
};

/// As nobody, for as long as it lives: links `victim` in as `bait` beside the FIFO `target`,
/// holds the FIFO open to read, and swaps the two names without end.
class NameSwapper {
 public:
  // Returns only when the child has made its link or has given up, so the caller may restore the
  // link protection straight after. It must be built while that protection is off, since nobody
  // links a file of root's.
  NameSwapper(const fs::path& target, const fs::path& bait, const fs::path& victim) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      const BoardAccount account = boardAccount();
      // The user is changed last, because once root is given up the process may no longer change
      // its groups.
      if (setgroups(0, nullptr) != 0 || setgid(account.group) != 0 || setuid(account.user) != 0)
        _exit(1);
      // Without O_NONBLOCK the open would wait for a writer. With a reader in place, a run that
      // opens the FIFO to write does not wait either.
      const int reader = open(target.c_str(), O_RDONLY | O_NONBLOCK);
      if (reader < 0 || link(victim.c_str(), bait.c_str()) != 0) _exit(1);
      if (write(ready[1], "1", 1) != 1) _exit(1);
      char drained[4096];
      for (;;) {
        // The exchange is atomic, so both names exist at every moment and only what they lead to
        // changes.
        renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, bait.c_str(), RENAME_EXCHANGE);
        // Emptying the FIFO keeps a writing run from blocking on a full one. An empty FIFO ends
        // the loop at once, and the swapping goes on.
        while (read(reader, drained, sizeof drained) > 0) {
        }
      }
    }
    // With the parent's copy closed, a child that exits early ends the pipe, so the read below
    // returns 0 and ready_ is false instead of waiting for ever.
    close(ready[1]);
    char byte = 0;
    ready_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~NameSwapper() {
    kill(pid_, SIGKILL);
    // Waiting for the child's end ensures that no swap is still under way when the next round
    // removes and remakes the names.
    waitpid(pid_, nullptr, 0);
  }
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

  bool ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

TEST_F(UnprotectedHardLinks, AFifoSwappedForALinkToARootFileNeverWritesThatFile) {
  handTo(0, 0);  // root's own board, so the run stays root
  const Board shared;
  // Others may pass through the directories, so nobody can name the victim in link(), while mode
  // 0600 keeps its contents from them.
  fs::permissions(shared.root(), fs::perms(0755));
  shared.write("vault/victim", "root's file");
  fs::permissions(shared.root() / "vault", fs::perms(0755));
  fs::permissions(shared.root() / "vault/victim", fs::perms(0600));
  const fs::path drop = shared.root() / "drop";  // the account's, and the plain bulletin's
  fs::create_directory(drop);
  ASSERT_EQ(chown(drop.c_str(), other, otherGroup), 0);
  board.write("bulletin.cfg",
              "reserved\r\nTOPTEN.ANS\r\n" + (drop / "TOPTEN.ASC").string() + "\r\n");
  // Whether a swap falls between two steps of the run is a matter of timing, so one round would
  // prove little.
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    // After a killed swapper either name may be the FIFO or the link, so both go. Removing the
    // link takes away a name, not root's file.
    fs::remove(drop / "TOPTEN.ASC");
    fs::remove(drop / "bait");
    ASSERT_EQ(mkfifo((drop / "TOPTEN.ASC").c_str(), 0644), 0);
    ASSERT_EQ(chown((drop / "TOPTEN.ASC").c_str(), other, otherGroup), 0);
    protect(false);
    const NameSwapper swapper(drop / "TOPTEN.ASC", drop / "bait", shared.root() / "vault/victim");
    protect(true);
    ASSERT_TRUE(swapper.ready());
    // The result is left aside, since a run may meet either the FIFO or the link; what counts is
    // that the victim keeps its bytes and its mode.
    run();
    ASSERT_EQ(shared.read("vault/victim"), "root's file");
    ASSERT_EQ(fs::status(shared.root() / "vault/victim").permissions(), fs::perms(0600));
  }
}

TEST_F(OwnedBoard, ARootRunRefusesABoardThatAnotherAccountCouldChangeOnItsWay) {
  const group* users = getgrnam("users");
  if (users == nullptr) GTEST_SKIP() << "needs the group users";
  const Board elsewhere;  // a directory of the account's, above or beside a board of root's
  ASSERT_EQ(chown(elsewhere.root().c_str(), other, otherGroup), 0);
  fs::permissions(elsewhere.root(), fs::perms(0755));
  const std::string away = fs::canonical(elsewhere.root()).string();
  const std::string nobodys = " belongs to nobody (owner nobody, group nogroup, mode 0755)";
  const struct {
    const char* what;
    std::function<std::vector<std::string>()> lay;  // the board's layout; the run's arguments
    bool trapped;
    std::function<std::string()> cause;
  } cases[] = {
      {"a board of nobody's that group users may write",
       [&]() -> std::vector<std::string> {
         handTo(other, users->gr_gid);
         fs::permissions(board.root(), fs::perms(02775));
         return {"bulletin.cfg"};
       },
       false,
       [&] {
         return "start directory " + startedIn() +
                " may be written by group users (owner nobody, group users, mode 2775), and a "
                "run started as root takes its orders only from what root and nobody alone may "
                "change: let no other account write it (chmod go-w " +
                startedIn() + "), or " + kRunAsNobody;
       }},
      {"a board of root's below a directory of nobody's",
       [&]() -> std::vector<std::string> {
         handTo(0, 0);
         fs::copy(board.root(), elsewhere.root() / "threx", fs::copy_options::recursive);
         return {"-C", (elsewhere.root() / "threx").string(), "bulletin.cfg"};
       },
       false, [&] { return "directory " + away + nobodys + kRootAlone + kRunAsNobody; }},
      {"a drive whose top is nobody's",
       [&]() -> std::vector<std::string> {
         handTo(0, 0);
         elsewhere.write("threx/BULLETIN.CFG", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
         return {"--drive=C:" + elsewhere.root().string(), "C:\\THREX\\BULLETIN.CFG"};
       },
       true, [&] { return "directory " + away + nobodys + kRootAlone + kRunAsNobody; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> arguments = c.lay();
    const auto before = board.snapshot();
    const auto beforeAway = elsewhere.snapshot();
    const ProgramResult result = run(arguments);
    EXPECT_EQ(result.out.ends_with(kTrapOutput), c.trapped) << result.out;
    EXPECT_EQ(result.err, "tobulletin: " + c.cause() + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(board.snapshot(), before);
    EXPECT_EQ(elsewhere.snapshot(), beforeAway);
    fs::remove_all(elsewhere.root() / "threx");
    fs::permissions(board.root(), fs::perms(0700));
  }
}

// Root's job started outside the board, naming the configuration by its full path, is told to
// start in the board's directory, and never to hand over a directory that holds the board.
TEST(RootStartedOutsideTheBoard, IsToldToStartInTheBoardsDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "a run as root";
  const BoardAccount account = boardAccount();
  const Board srv;  // root's, and holding the board, as /srv does
  fs::permissions(srv.root(), fs::perms(0755));
  srv.write("bbs/threx/BULLETIN.CFG", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
  srv.write("bbs/threx/users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  ASSERT_EQ(lchown((srv.root() / "bbs").c_str(), account.user, account.group), 0);
  for (const auto& item : fs::recursive_directory_iterator(srv.root() / "bbs"))
    ASSERT_EQ(lchown(item.path().c_str(), account.user, account.group), 0);
  const std::string program = srv.copyProgramsForAnotherUser();
  const Board home;  // root's alone, as /root is
  const std::string threx = fs::canonical(srv.root() / "bbs/threx").string();
  const std::string configuration = threx + "/BULLETIN.CFG";
  const auto runIn = [&](const std::string& start, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     {"-c", "cd \"$1\" && shift && exec \"$@\"", "sh", start, program});
    return srv.run("/bin/sh", {.arguments = arguments, .input = "k"});
  };
  const struct {
    const char* what;
    std::string start;
  } starts[] = {{"/", "/"},
                {"a directory of root's that holds the board", srv.root()},
                {"root's home", home.root()}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.what);
    const ProgramResult refused = runIn(start.start, {configuration});
    EXPECT_EQ(refused.err, "tobulletin: configuration file " + configuration +
                               " belongs to nobody (owner nobody, group nogroup, mode 0644)" +
                               kRootAlone + "start the run in the board's directory (-C " + threx +
                               "), or " + kRunAsNobody + "\n");
    EXPECT_EQ(refused.status, 1);
    // The way on it names is one.
    const ProgramResult started = runIn(start.start, {"-C", threx, configuration});
    EXPECT_EQ(started.err, "");
    EXPECT_EQ(started.status, 0);
  }
}

TEST_F(OwnedBoard, ABoardThatOnlyItsOwnersPrivateGroupMayWriteIsTaken) {
  // daemon's group is its own alone on Debian: no member, and no other account's.
  const passwd* daemon = getpwnam("daemon");
  const group* own = daemon != nullptr ? getgrgid(daemon->pw_gid) : nullptr;
  // A first entry of null means that the group database lists no members.
  if (own == nullptr || own->gr_mem[0] != nullptr) GTEST_SKIP() << "needs daemon's own group";
  handTo(daemon->pw_uid, daemon->pw_gid);
  // The same mode as the refused board of group users, so only who is in the group makes the
  // difference.
  fs::permissions(board.root(), fs::perms(02775));
  fs::permissions(board.root() / "bulletin.cfg", fs::perms(0664));
  const ProgramResult result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  // An empty error text alone would not show that the run did its work; the player's name in the
  // bulletin does.
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

TEST_F(OwnedBoard, ALockFileOthersMayOpenIsRefusedAtOnceThoughAnotherAccountHoldsIt) {
  const std::string lockFile = (board.root() / kLockFile).string();
  board.write(kLockFile, "");
  ASSERT_EQ(chown(lockFile.c_str(), other, otherGroup), 0);
  // Mode 0644 lets daemon open the file to read, and that is enough for flock to take an exclusive
  // lock.
  fs::permissions(lockFile, fs::perms(0644));
  // The shell, and then sleep in its place, inherit the open descriptor, so the lock stays held
  // for up to 60 seconds. A run that waited for it would hang instead of giving the refusal below.
  const RunningAsNobody holder(
      {"/usr/bin/flock", "-x", lockFile, "/bin/sh", "-c", "echo held; exec sleep 60"}, "daemon",
      "daemon");
  const ProgramResult result = run();
  EXPECT_EQ(result.err,
            "tobulletin: board lock .tobulletin.lock (owner nobody, mode 0644) is not "
            "private to nobody, and any account that can open it can hold every run "
            "back: remove it (rm " +
                startedIn() + "/" + kLockFile + "), and the next run makes it anew, mode 0600\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain);
}

TEST_F(OwnedBoard, AnOwnerTheUserDatabaseDoesNotKnowNeverGetsGroupRoot) {
  // No account is expected under this number, so only the directory's group, root's, would be left
  // for the run to take.
  handTo(54321, 0);
  const auto before = board.snapshot();
  const ProgramResult result = run({"--html=top.html", "bulletin.cfg"});
  EXPECT_EQ(result.err,
            "tobulletin: start directory " + startedIn() +
                " belongs to user 54321, whom the user database does not know, and to group root; "
                "a run as root gives no other account root's group: give the directory to the "
                "board's account (chown -R USER:GROUP " +
                startedIn() + "), or add user 54321 to the user database\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(board.snapshot(), before);
  EXPECT_FALSE(board.exists(kLockFile));
}

TEST_F(OwnedBoard, ACauseShowsC1ControlsAndStrayBytesOfANameEscaped) {
  // The first name holds the control character as valid UTF-8 (bytes 302 233 in octal), the second
  // a lone byte 233. The literals are split because a hex escape would otherwise take in the digit
  // 2 that follows.
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"\xc2\x9b"
       "2J\\TOPTEN.ASC",
       "\\302\\233"
       "2J\\TOPTEN.ASC"},
      {"\x9b"
       "2J\\TOPTEN.ASC",
       "\\233"
       "2J\\TOPTEN.ASC"},
  };
  for (const auto& c : cases) {
    board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\n" + c.path + "\r\n");
    const ProgramResult result = run();
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.starts_with("tobulletin: cannot create plain bulletin " + c.shown))
        << result.err;
    // Byte 9b is part of both names, so its absence shows that neither form got through raw.
    EXPECT_EQ(result.err.find('\x9b'), std::string::npos) << result.err;
  }
}

TEST_F(OwnedBoard, AConfigurationBesideItsTwinInCapitalsIsRefusedNamingBoth) {
  board.write("BULLETIN.CFG", "reserved\r\nC.ANS\r\nC.ASC\r\n");
  // The twin gets the account as its owner, like the board's own files, so that the clash of names
  // is left as the cause.
  ASSERT_EQ(lchown((board.root() / "BULLETIN.CFG").c_str(), other, otherGroup), 0);
  const ProgramResult result = run();
  EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
  EXPECT_EQ(result.err,
            "tobulletin: cannot open configuration file bulletin.cfg: BULLETIN.CFG "
            "and bulletin.cfg in " +
                startedIn() +
                " both match that name in letter case, and the run cannot tell which "
                "is meant: rename or remove all but one\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain);
  // C.ASC is named only in the twin, so its absence shows that the run did not act on that file.
  EXPECT_FALSE(board.exists("C.ASC"));
}

}  // namespace
}  // namespace tobulletin::testing
