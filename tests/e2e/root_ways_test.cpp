// A run started as root beside a board of nobody's, with daemon for a third account: the way to
// the board, the outputs and the player files are judged as the accounts that could change them
// left them, so nothing another account plants turns root's job to its ends.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "e2e/board.h"
#include "e2e/machine_settings.h"
#include "e2e/owned_board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

/// daemon, the account that shares nothing with the board's.
struct ThirdAccount {
  uid_t user;
  gid_t group;
};
// Copies the numbers out, since getpwnam's result may lie in static storage that a later lookup
// overwrites. Gives nothing where the machine has no such account, and the callers then skip.
std::optional<ThirdAccount> daemonAccount() {
  const passwd* daemon = getpwnam("daemon");
  if (daemon == nullptr) return std::nullopt;
  return ThirdAccount{daemon->pw_uid, daemon->pw_gid};
}

// The iterator yields only what lies below top, so top is given by itself; lchown gives a symbolic
// link rather than its target. A failed assertion leaves only this function, and the caller goes
// on.
void giveAll(const fs::path& top, uid_t user, gid_t group) {
  ASSERT_EQ(lchown(top.c_str(), user, group), 0);
  for (const auto& item : fs::recursive_directory_iterator(top))
    ASSERT_EQ(lchown(item.path().c_str(), user, group), 0) << item.path();
}

// Points a link of nobody's at three directories in turn, so that what differs between the cases
// is who owns the place it leads to.
TEST_F(OwnedBoard, DashCFollowsALinkOfTheBoardsAccountOnlyToWhatThatAccountOwns) {
  const std::optional<ThirdAccount> daemon = daemonAccount();
  if (!daemon) GTEST_SKIP() << "needs the account daemon";
  const Board roots;  // a directory of root's, as the package's examples, holding a configuration
  writeNightlyBoard(roots);
  // With 0755 every account may enter the directory, so a refusal must come from the ownership
  // rule and not from a missing permission.
  fs::permissions(roots.root(), fs::perms(0755));
  const Board daemons;  // another account's board
  writeNightlyBoard(daemons);
  fs::permissions(daemons.root(), fs::perms(0755));
  giveAll(daemons.root(), daemon->user, daemon->group);
  const std::string link = (board.root() / "threx").string();
  const std::string refusal =
      ", and a run as root follows another account's link only to what that account owns: "
      "name the board's own directory with -C DIR, or run the job as nobody (runuser -u nobody "
      "--, or User=nobody in its unit)\n";
  const struct {
    const char* what;
    const Board* target;
    const char* owner;  // of what the link leads to; empty where it is followed
  } cases[] = {
      {"to a directory of root's", &roots, "root"},
      {"to another account's board", &daemons, "daemon"},
      {"to the account's own board", &board, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(link);
    fs::create_symlink(c.target->root(), link);
    // chown would follow the link and give the target to nobody, which would turn the refused
    // cases into the permitted one.
    ASSERT_EQ(lchown(link.c_str(), other, otherGroup), 0);
    const auto before = c.target->snapshot();
    const ProgramResult result = run({"-C", link, "bulletin.cfg"});
    // A run that follows the link writes its bulletins into the target, so the snapshot comparison
    // below holds only for the refused cases.
    if (*c.owner == '\0') {
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
      EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
      continue;
    }
    EXPECT_EQ(result.err, "tobulletin: cannot enter directory " + link +
                              ", given with -C: symbolic link " + link +
                              " belongs to nobody but leads to " + c.target->root().string() +
                              ", which belongs to " + c.owner + refusal);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(c.target->snapshot(), before);
    EXPECT_FALSE(c.target->exists(kLockFile));
  }
}

// The configuration names the plain bulletin by a DOS path that leads to /dev/tty. The first run
// gets a real terminal, so a bulletin written there would show in the text the test reads back.
TEST_F(OwnedBoard, ABulletinAtTheTerminalIsRefusedBeforeItIsOpened) {
  board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\n\\dev\\tty\r\n");
  handTo(other, otherGroup);
  const std::string cause =
      "cannot create plain bulletin /dev/tty: it is a terminal or a line (device "
      "5,0), which the run never opens to write in place: name a file for it, or /dev/null to "
      "write none";
  const std::string shown = board.runOnTerminal(program, {"bulletin.cfg"}, "k");
  EXPECT_NE(shown.find(cause), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Kestrel"), std::string::npos) << shown;
  // The colour bulletin has an ordinary name, yet it must stay old: the terminal has to be refused
  // before the run replaces its other output.
  EXPECT_EQ(board.read("TOPTEN.ANS"), kOldColour);
  const ProgramResult checked = run({"--check", "bulletin.cfg"});
  EXPECT_EQ(checked.err, "tobulletin: " + cause + "\n");
  EXPECT_EQ(checked.status, 1);
}

/// A sticky directory that every account may write, as /tmp, with fs.protected_symlinks and
/// fs.protected_fifos off, as on machines that run without them.
class UnprotectedSharedDirectory : public OwnedBoard {
 protected:
  // With this setting on, the kernel itself refuses to follow another user's link in a sticky
  // directory that all may write, and the link case could not show that the run makes the check.
  static constexpr const char* kSymlinks = "/proc/sys/fs/protected_symlinks";
  static constexpr const char* kFifos = "/proc/sys/fs/protected_fifos";

  // GTEST_SKIP returns only from the function it stands in, so a skip in the base has to be asked
  // for here. The checks that can skip come before the first change, so a skipped test leaves the
  // machine's settings alone.
  void SetUp() override {
    OwnedBoard::SetUp();
    if (IsSkipped()) return;
    for (const char* setting : {kSymlinks, kFifos})
      if (!MachineSettings::canChange(setting)) GTEST_SKIP() << "needs a writable " << setting;
    const std::optional<ThirdAccount> found = daemonAccount();
    if (!found) GTEST_SKIP() << "needs the account daemon";
    daemon = *found;
    fs::permissions(shared.root(), fs::perms(0755));
    fs::create_directory(drop);
    // Set apart from the creation, where the umask would cut the mode. 01777 is the sticky bit
    // 01000 with all rights for all: any account may add a name, but may not remove another's.
    fs::permissions(drop, fs::perms(01777));
    settings_.change(kSymlinks, "0\n");
    settings_.change(kFifos, "0\n");
  }

  Board shared;
  // Initialised from shared, which must therefore stay declared above it.
  fs::path drop = shared.root() / "drop";
  ThirdAccount daemon{};

 private:
  MachineSettings settings_;
};

// The run works as nobody, who may write door.exe, so following daemon's link would do for daemon
// what daemon may not do itself.
TEST_F(UnprotectedSharedDirectory, AnotherAccountsLinkOrFifoThereIsNeitherFollowedNorWritten) {
  // The board account's own program, which daemon may not write.
  board.write("door.exe", "the door program");
  handTo(other, otherGroup);
  const fs::path link = drop / "top.html";
  fs::create_symlink(board.root() / "door.exe", link);
  ASSERT_EQ(lchown(link.c_str(), daemon.user, daemon.group), 0);
  const fs::path fifo = drop / "top.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(chown(fifo.c_str(), daemon.user, daemon.group), 0);
  // Without O_NONBLOCK this open would wait for a writer. Having a reader also lets a writer's
  // open succeed at once, so an edition written here would show as bytes and not as a run that
  // hangs.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string place = fs::canonical(drop).string();
  const struct {
    std::string option;
    std::string cause;
  } cases[] = {
      {"--html=" + link.string(),
       "cannot create HTML edition " + link.string() + ": symbolic link " + link.string() +
           " belongs to daemon, in directory " + place +
           ", which others may write and which is sticky, and the run follows a link there only "
           "where it or the directory's owner owns it: name the file by a way that passes no "
           "other account's link"},
      {"--json=" + fifo.string(),
       "cannot create JSON edition " + fifo.string() +
           ": that FIFO belongs to daemon, in "
           "directory " +
           place +
           ", which others may write and which is sticky, and the run writes a FIFO there only "
           "where it or the directory's owner owns it: name a file elsewhere for it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const ProgramResult result = run({c.option, "bulletin.cfg"});
    EXPECT_EQ(result.err, "tobulletin: " + c.cause + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(board.read("door.exe"), "the door program");
    char byte = 0;
    // Zero means end of file: nothing is buffered and no writer has the FIFO open. Had the run
    // written to it, read would return 1.
    EXPECT_EQ(read(reader, &byte, 1), 0);
    EXPECT_TRUE(fs::is_symlink(link));
  }
  close(reader);
}

TEST_F(OwnedBoard, AnOutputDirectoryAnotherAccountMayWriteIsRefused) {
  const group* users = getgrnam("users");
  const std::optional<ThirdAccount> daemon = daemonAccount();
  if (users == nullptr || !daemon) GTEST_SKIP() << "needs the group users and the account daemon";
  const Board elsewhere;
  fs::permissions(elsewhere.root(), fs::perms(0755));
  const fs::path drive = elsewhere.root() / "c";
  fs::create_directory(drive);
  fs::permissions(drive, fs::perms(0777));
  ASSERT_EQ(chown(drive.c_str(), daemon->user, daemon->group), 0);
  const std::string runAsNobody =
      "), and a run started as root writes only where no other account may swap the names: keep "
      "it in a directory that no other account may write, or run the job as nobody (runuser -u "
      "nobody --, or User=nobody in its unit)";
  const struct {
    const char* what;
    std::string configuration;
    std::vector<std::string> arguments;
    std::string cause;
  } cases[] = {
      {"a GFILES that a group may write",
       "reserved\r\nTOPTEN.ANS\r\nGFILES\\TOPTEN.ASC\r\n",
       {"bulletin.cfg"},
       "directory " + startedIn() +
           "/gfiles, where the run writes the plain bulletin "
           "gfiles/TOPTEN.ASC, may be written by group users (owner nobody, group users, mode "
           "2775" +
           runAsNobody},
      {"a drive of mode 777 of another account's",
       "reserved\r\nTOPTEN.ANS\r\nC:\\TOPTEN.ASC\r\n",
       {"--drive=C:" + drive.string(), "bulletin.cfg"},
       "directory " + fs::canonical(drive).string() +
           ", where the run writes the plain bulletin C:\\TOPTEN.ASC (" + drive.string() +
           "/TOPTEN.ASC), may be written by every account (owner daemon, group "
           "daemon, mode 0777" +
           runAsNobody},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board.write("bulletin.cfg", c.configuration);
    board.write("gfiles/TOPTEN.ASC", kOldPlain);
    // The board is handed over first and gfiles gets its own group after that, since the first
    // cause expects the group users and not the account's.
    handTo(other, otherGroup);
    ASSERT_EQ(chown((board.root() / "gfiles").c_str(), other, users->gr_gid), 0);
    // 02775 is setgid with rwxrwxr-x, and the group's write bit is what the first case is refused
    // for. In the second case gfiles is just as open, but no output goes there, so the cause names
    // the drive.
    fs::permissions(board.root() / "gfiles", fs::perms(02775));
    const ProgramResult result = run(c.arguments);
    EXPECT_EQ(result.err, "tobulletin: " + c.cause + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(board.read("gfiles/TOPTEN.ASC"), kOldPlain);
    EXPECT_TRUE(fs::is_empty(drive));
  }
}

/// A board of root's, whose run stays root, beside a file only root may read.
class RootKeptBoard : public OwnedBoard {
 protected:
  // With this setting on, the kernel lets an ordinary user link only files that it owns or may
  // both read and write, so nobody could not link the secret of mode 0600.
  static constexpr const char* kHardLinks = "/proc/sys/fs/protected_hardlinks";

  void SetUp() override {
    OwnedBoard::SetUp();
    if (IsSkipped()) return;
    // Root reads past the secret's mode 0600, so only the run's own checks can keep it out of the
    // bulletins. The 0755 set below lets nobody reach both directories to make the link.
    handTo(0, 0);
    fs::permissions(board.root(), fs::perms(0755));
    fs::permissions(vault.root(), fs::perms(0755));
    // In the form of a player file, so that read as one its name would show in the bulletins.
    vault.write("secret.dat", playerFile({kSecret, 30000, 1, 1}));
    fs::permissions(vault.root() / "secret.dat", fs::perms(0600));
  }

  /// Every file the board holds but the players' lacks the secret.
  void expectSecretKept() const {
    // Names under users/ are passed over, because a planted link there is the secret itself under
    // a second name.
    for (const auto& [path, bytes] : board.snapshot())
      if (!path.starts_with("users/")) {
        EXPECT_EQ(bytes.find(kSecret), std::string::npos) << path;
      }
  }

  static constexpr const char* kSecret = "root's secret";
  Board vault;
  MachineSettings settings;
};

TEST_F(RootKeptBoard, APlayerFileAnotherAccountCouldHaveLinkedInIsRefused) {
  if (!MachineSettings::canChange(kHardLinks)) GTEST_SKIP() << "needs a writable " << kHardLinks;
  const fs::path secret = vault.root() / "secret.dat";
  const std::string planted = "users/S.DAT";
  const std::string rootOnly =
      ", and a run that stays root reads only files of root's with one link, since another "
      "account could have linked in one that only root may read: ";
  const struct {
    const char* what;
    std::function<void()> lay;
    std::string cause;
  } cases[] = {
      {"users of nobody's, where nobody links the secret in",
       [&] {
         ASSERT_EQ(chown((board.root() / "users").c_str(), other, otherGroup), 0);
         settings.change(kHardLinks, "0\n");
         const pid_t linker = fork();
         // The groups are dropped before setuid, since after it the child has no right to change
         // them. _exit ends the child without running the cleanup that belongs to the parent's
         // test.
         if (linker == 0) {
           if (setgroups(0, nullptr) != 0 || setgid(otherGroup) != 0 || setuid(other) != 0)
             _exit(1);
           _exit(::link(secret.c_str(), (board.root() / planted).c_str()) == 0 ? 0 : 1);
         }
         int status = 0;
         waitpid(linker, &status, 0);
         // Restored before the assertion, which on failure leaves the lambda at once.
         settings.restore(kHardLinks);
         ASSERT_EQ(status, 0);
       },
       "directory " + startedIn() +
           "/users belongs to nobody (owner nobody, group nogroup, mode 0755), and a run started "
           "as root takes its orders only from what root alone may change: "},
      {"users of root's, with the secret linked in",
       [&] { fs::create_hard_link(secret, board.root() / planted); },
       "player file users/S.DAT has 2 links (owner root, mode 0600, 2 links)" + rootOnly +
           "put a copy of the file in place of its links, or run the job as the account that "
           "writes the board (runuser -u ACCOUNT --, or User= in its unit)"},
      {"users of root's, with a player file of nobody's",
       [&] {
         board.write(planted, playerFile({"Mallory", 1, 1, 1}));
         ASSERT_EQ(chown((board.root() / planted).c_str(), other, otherGroup), 0);
       },
       "player file users/S.DAT belongs to nobody (owner nobody, mode 0644, 1 link)" + rootOnly +
           "run the job as nobody (runuser -u nobody --, or User=nobody in its unit), or let root "
           "own the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the secret's second name, so its link count falls from 2 back to 1, and the third
    // case's file of the same name is a new one.
    fs::remove(board.root() / planted);
    // Gives users back to root after the first case; otherwise the later cases would be refused
    // for the directory and not for their player file.
    handTo(0, 0);
    fs::permissions(board.root() / "users", fs::perms(0755));
    c.lay();
    const ProgramResult result = run();
    EXPECT_TRUE(result.err.starts_with("tobulletin: " + c.cause)) << result.err;
    EXPECT_EQ(result.status, 1);
    expectSecretKept();
    EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain);
  }
}

}  // namespace
}  // namespace tobulletin::testing
