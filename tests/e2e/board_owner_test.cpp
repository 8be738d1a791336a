// A nightly job started as root beside a board whose own account (nobody, here) owns the game
// directory and can change what is in it: the run works as that account, so nothing the
// account plants makes the run write where the account could not, or hold the run back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "e2e/board.h"
#include "e2e/owned_board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kWaiting = "tobulletin: waiting for another run on this board to end\n";
const std::string kRootAlone =
    ", and a run started as root takes its orders only from what root alone may change: ";

TEST_F(OwnedBoard, TheBoardsFilesKeepOwnerGroupAndModeAndNoneIsSetId) {
  // The account marks its own bulletin set-id, hoping for a root-owned copy of the bits.
  ASSERT_EQ(chmod((board.root() / "TOPTEN.ASC").c_str(), 06777), 0);
  ASSERT_EQ(chmod((board.root() / "TOPTEN.ANS").c_str(), 0640), 0);
  const ProgramResult result = run({"--html=top.html", "bulletin.cfg"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
  const struct {
    const char* name;
    mode_t mode;
  } kept[] = {{"TOPTEN.ASC", 0777}, {"TOPTEN.ANS", 0640}};
  for (const auto& file : kept) {
    struct stat status;
    ASSERT_EQ(lstat((board.root() / file.name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, file.mode) << file.name;
  }
  EXPECT_TRUE(board.exists(kLockFile));
  for (const fs::path& file : boardFiles()) {
    struct stat status;
    ASSERT_EQ(lstat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & (S_ISUID | S_ISGID | S_ISVTX), 0u) << file;
    EXPECT_EQ(status.st_uid, other) << file;
    EXPECT_EQ(status.st_gid, otherGroup) << file;
  }
}

TEST_F(OwnedBoard, AnOwnerTheUserDatabaseDoesNotKnowIsWorkedAsWithTheDirectorysGroup) {
  constexpr uid_t kUnknown = 54321;
  ASSERT_EQ(getpwuid(kUnknown), nullptr);
  handTo(kUnknown, kUnknown);
  const ProgramResult result = run({"--html=top.html", "bulletin.cfg"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  for (const char* made : {"top.html", kLockFile}) {
    struct stat status;
    ASSERT_EQ(lstat((board.root() / made).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kUnknown) << made;
    EXPECT_EQ(status.st_gid, kUnknown) << made;
  }
  // Nothing of root's, nor of the groups root had, is left to it.
  fs::create_directory(board.root() / "roots");
  fs::permissions(board.root() / "roots", fs::perms(0770));
  expectTrapped(run({"--html=roots/top.html", "bulletin.cfg"}),
                "cannot create HTML edition roots/top.html: Permission denied (the run works as "
                "user 54321, the owner of " +
                    startedIn() + ")");
}

TEST_F(OwnedBoard, AConfigurationTheAccountSwappedInCannotMakeTheRunWriteWhereItMayNot) {
  const Board vault;  // a directory of root's alone, as /root is
  const std::string victim = (vault.root() / "victim").string();
  vault.write("victim", "root's file");
  board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\n" + victim + "\r\n");
  ASSERT_EQ(lchown((board.root() / "bulletin.cfg").c_str(), other, otherGroup), 0);
  expectTrapped(run(),
                "cannot create plain bulletin " + victim + ": Permission denied" + worksAsNobody());
  EXPECT_EQ(vault.read("victim"), "root's file");
  EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0644));
}

TEST_F(OwnedBoard, APlayerDirectoryLinkedToRootsOwnListsNothingOfIt) {
  const Board vault;  // a directory of root's alone, as /root is
  vault.write("users/HIDDEN.DAT", playerFile({"Hidden", 1, 1, 1}));
  fs::remove_all(board.root() / "users");
  fs::create_directory_symlink(vault.root() / "users", board.root() / "users");
  ASSERT_EQ(lchown((board.root() / "users").c_str(), other, otherGroup), 0);
  const ProgramResult result = run();
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
  EXPECT_FALSE(board.exists("userlist.txt"));
  for (const auto& [name, bytes] : board.snapshot())
    EXPECT_EQ((name + bytes).find("HIDDEN"), std::string::npos) << name;
  if (!canTrace()) return;
  // Not a byte of what the directory holds is written anywhere, not even for a moment.
  const std::string log = (vault.root() / "writes.log").string();
  board.run(kStrace, {.arguments = {"-f", "-qq", "-s", "65535", "-e", "trace=write,writev,pwrite64",
                                    "-o", log, program, "bulletin.cfg"},
                      .input = "k"});
  const std::string writes = vault.read("writes.log");
  EXPECT_NE(writes.find("tobulletin"), std::string::npos) << writes;  // its cause line
  EXPECT_EQ(writes.find("HIDDEN"), std::string::npos) << writes;
}

TEST_F(OwnedBoard, DotDotOnADriveStaysUnderTheDrivesDirectory) {
  fs::create_directory(board.root() / "drive");
  ASSERT_EQ(lchown((board.root() / "drive").c_str(), other, otherGroup), 0);
  for (const char* plain :
       {"C:\\..\\TOPTEN.ASC", "C:..\\..\\TOPTEN.ASC", "C:\\X\\..\\..\\TOPTEN.ASC"}) {
    board.write("bulletin.cfg", std::string("reserved\r\nTOPTEN.ANS\r\n") + plain + "\r\n");
    const ProgramResult result =
        run({"--drive=C:" + (board.root() / "drive").string(), "bulletin.cfg"});
    EXPECT_EQ(result.err, "") << plain;
    EXPECT_NE(board.read("drive/TOPTEN.ASC").find("Kestrel"), std::string::npos) << plain;
    EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain) << plain;
    fs::remove(board.root() / "drive/TOPTEN.ASC");
  }
}

TEST_F(OwnedBoard, AFifoForABulletinOrTheConfigurationEndsInTheTrapAtOnce) {
  const struct {
    const char* what;
    const char* fifo;
    bool written;  // someone holds it open to write, and writes nothing
    std::string cause;
  } cases[] = {
      {"a bulletin nobody reads", "TOPTEN.ASC", false,
       "cannot create plain bulletin TOPTEN.ASC: No such device or address"},
      {"a configuration nobody writes", "bulletin.cfg", false,
       "configuration file bulletin.cfg is empty; line 1 should hold a first field, which is not "
       "used"},
      {"a configuration with nothing to read", "bulletin.cfg", true,
       "cannot read configuration file bulletin.cfg: Resource temporarily unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path fifo = board.root() / c.fifo;
    const std::string bytes = board.read(c.fifo);
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(lchown(fifo.c_str(), other, otherGroup), 0);
    const int writer = c.written ? open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
    expectTrapped(run(), c.cause);
    if (writer >= 0) close(writer);
    fs::remove(fifo);
    board.write(c.fifo, bytes);
    ASSERT_EQ(lchown(fifo.c_str(), other, otherGroup), 0);
  }
}

TEST_F(OwnedBoard, ARunThatWaitsForAnotherRunSaysSoAndGoesOnWhenItEnds) {
  const std::string lockFile = (board.root() / kLockFile).string();
  const int held = open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(fchown(held, other, otherGroup), 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const ProgramResult result = run({"bulletin.cfg"}, [held](pid_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    close(held);
  });
  EXPECT_EQ(result.err, kWaiting);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

TEST_F(OwnedBoard, SharedLocksOfAnAccountThatCannotWriteTheBoardHoldNoRunBack) {
  // A board of root's that nobody may read but not write.
  handTo(0, 0);
  for (const fs::path& file : boardFiles())
    fs::permissions(file, fs::is_directory(file) ? fs::perms(0755) : fs::perms(0644));
  ASSERT_EQ(run().status, 0);  // the lock file is there from now on, and only root's
  std::vector<std::string> holder;
  for (const fs::path& file : boardFiles())
    if (file.filename() != kLockFile) holder.insert(holder.end(), {"/usr/bin/flock", "-s", file});
  holder.insert(holder.end(), {"/bin/sh", "-c", "echo held; exec sleep 60"});
  const RunningAsNobody locks(holder);
  const ProgramResult result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST_F(OwnedBoard, ARootRunRefusesAStartDirectoryOrConfigurationAnotherAccountMayChange) {
  handTo(0, 0);
  const std::string started = startedIn();
  const std::string nobodysWays =
      kRootAlone + "let the account that writes the board own it (chown -R nobody " + started +
      "), or run the job as nobody (runuser -u nobody --, or User=nobody in its unit)";
  // A group, or every account, is no account to hand the board to.
  const std::string anyAccount =
      ", or run the job as the account that writes the board (runuser -u ACCOUNT --, or User= in "
      "its unit)";
  const struct {
    const char* what;
    std::function<void()> open;  // what another account is given
    bool trapped;                // refused inside the run, after the lock
    std::string cause;
  } cases[] = {
      {"a start directory anyone may write",
       [&] { fs::permissions(board.root(), fs::perms(0777)); }, false,
       "start directory " + started +
           " may be written by every account (mode 0777), so it is no board's directory: start "
           "the run in the game's directory, or name that with -C DIR"},
      {"a start directory anyone may write, sticky as /tmp",
       [&] { fs::permissions(board.root(), fs::perms(01777)); }, false,
       "start directory " + started +
           " may be written by every account (mode 1777), so it is no board's directory: start "
           "the run in the game's directory, or name that with -C DIR"},
      {"a start directory another group may write",
       [&] {
         ASSERT_EQ(chown(board.root().c_str(), 0, otherGroup), 0);
         fs::permissions(board.root(), fs::perms(0770));
       },
       false,
       "start directory " + started +
           " may be written by group nogroup (owner root, group nogroup, mode 0770)" + kRootAlone +
           "let no other account write it (chmod go-w " + started + ")" + anyAccount},
      {"a configuration of another user's",
       [&] { ASSERT_EQ(chown((board.root() / "bulletin.cfg").c_str(), other, 0), 0); }, true,
       "configuration file bulletin.cfg belongs to nobody (owner nobody, group root, mode 0644)" +
           nobodysWays},
      {"a configuration anyone may write",
       [&] { fs::permissions(board.root() / "bulletin.cfg", fs::perms(0666)); }, true,
       "configuration file bulletin.cfg may be written by every account (owner root, group root, "
       "mode 0666)" +
           kRootAlone + "let no other account write it (chmod go-w " + started + "/bulletin.cfg)" +
           anyAccount},
  };
  for (const auto& c : cases) {  // those refused before the lock first
    SCOPED_TRACE(c.what);
    c.open();
    const ProgramResult result = run();
    EXPECT_EQ(result.out.ends_with(kTrapOutput), c.trapped) << result.out;
    EXPECT_EQ(result.err, "tobulletin: " + c.cause + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain);
    // Refused before the lock: no run leaves a lock file in a directory it does not trust.
    if (!c.trapped) {
      EXPECT_FALSE(board.exists(kLockFile));
    }
    handTo(0, 0);
    fs::permissions(board.root(), fs::perms(0700));
    fs::permissions(board.root() / "bulletin.cfg", fs::perms(0644));
  }
}

// A run as an account other than the board's own meets the owner's lock: its cause names the
// owner beside the account, and the way on, a run as the owner.
TEST(AnotherAccountsRun, IsToldWhoseLockItMeetsAndHowToRunAsThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as other accounts";
  if (!fs::exists("/usr/bin/setpriv") || getpwnam("daemon") == nullptr)
    GTEST_SKIP() << "needs setpriv and the account daemon";
  const BoardAccount nobody = boardAccount();
  const struct {
    const char* worker;  // the account the run works as
    const char* workerGroup;
    uid_t owner;  // the board's owner, and its lock's
    gid_t group;
    const char* ownerName;
    mode_t lockMode;
    std::string refused;  // the cause up to the note
  } cases[] = {
      {"nobody", "nogroup", 0, 0, "root", 0600,
       "cannot open board lock .tobulletin.lock: Permission denied"},
      {"daemon", "daemon", nobody.user, nobody.group, "nobody", 0600,
       "cannot open board lock .tobulletin.lock: Permission denied"},
      {"daemon", "daemon", nobody.user, nobody.group, "nobody", 0644,
       "board lock .tobulletin.lock (owner nobody, mode 0644) is not private to daemon, and any "
       "account that can open it can hold every run back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.worker) + " on a board of " + c.ownerName);
    const Board board;
    writeNightlyBoard(board);
    const std::string program = board.copyProgramsForAnotherUser();
    board.write(kLockFile, "");
    for (const auto& item : fs::recursive_directory_iterator(board.root()))
      ASSERT_EQ(lchown(item.path().c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chown(board.root().c_str(), c.owner, c.group), 0);
    fs::permissions(board.root(), fs::perms(0755));
    fs::permissions(board.root() / kLockFile, fs::perms(c.lockMode));
    const std::string owner = c.ownerName;
    const ProgramResult result = board.run(
        "/usr/bin/setpriv",
        {.arguments = {std::string("--reuid=") + c.worker, std::string("--regid=") + c.workerGroup,
                       "--clear-groups", program, "bulletin.cfg"},
         .input = "k"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tobulletin: " + c.refused + " (the run works as " + c.worker + ", and " +
                              owner + " owns the board " + fs::canonical(board.root()).string() +
                              ": run the job as " + owner + " (runuser -u " + owner +
                              " --, or User=" + owner + " in its unit))\n");
    EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain);
  }
}

/// Whether a temporary of the replacement pattern stands in `directory`.
bool holdsATemporary(const fs::path& directory) {
  for (const auto& item : fs::directory_iterator(directory)) {
    const std::string name = item.path().filename();
    if (name.starts_with(".tobulletin.") && name != kLockFile) return true;
  }
  return false;
}

TEST(SharedDirectory, TwoBoardsWithoutUnnamedFilesBothWriteWhenOneStartsWhileTheOtherWrites) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  // Board A's start directory is where board B writes its colour bulletin.
  Board a;
  Board b;
  writeNightlyBoard(a);
  writeNightlyBoard(b);
  a.write("B.ANS", kOldColour);  // there from the start, so that both runs of B look alike
  b.write("bulletin.cfg", "reserved\r\n" + (a.root() / "B.ANS").string() + "\r\nTOPTEN.ASC\r\n");
  const auto runB = [&](std::vector<std::string> strace, std::function<void(pid_t)> meanwhile) {
    strace.insert(strace.end(), {TOBULLETIN_PROGRAM, "bulletin.cfg"});
    return b.run(kStrace, {.arguments = strace,
                           .input = "k",
                           .environment = {{"LSAN_OPTIONS", "detect_leaks=0"}},
                           .whileRunning = std::move(meanwhile)});
  };
  // Which of B's openat calls asks for the unnamed file of its colour bulletin.
  const fs::path trace = b.root().string() + ".trace";
  ASSERT_EQ(runB({"-o", trace, "-e", "trace=openat"}, {}).status, 0);
  const int unnamed = firstUnnamedFileCall(trace);
  ASSERT_GT(unnamed, 0);

  // B is refused the unnamed file, as on a file system without one, and lingers at the sync of
  // its named temporary in A's directory; A runs meanwhile, cleans its directory up when it
  // takes its board's lock, then waits for B to finish writing there.
  ProgramResult resultA;
  const ProgramResult resultB = runB(
      {"-o", "/dev/null", "-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed),
       "-e", "inject=fsync:delay_enter=2000000:when=1"},
      [&](pid_t) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!holdsATemporary(a.root()) && std::chrono::steady_clock::now() < giveUp)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        resultA = a.run(TOBULLETIN_PROGRAM, {.arguments = {"bulletin.cfg"}, .input = "k"});
      });
  EXPECT_EQ(resultA.err, "tobulletin: waiting for another run that writes into directory " +
                             fs::canonical(a.root()).string() + " to end\n");
  EXPECT_EQ(resultA.status, 0);
  EXPECT_EQ(resultB.err, "");
  EXPECT_EQ(resultB.status, 0);
  EXPECT_NE(a.read("B.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
  EXPECT_NE(a.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
  EXPECT_FALSE(holdsATemporary(a.root()));
}

}  // namespace
}  // namespace tobulletin::testing
