// A nightly job run as root beside files that the board's own account can write: a symbolic
// link that another user planted is never followed, root's own links are, and a run as any
// other user follows its links as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSecret = "root's secret";
const std::string kAdvice =
    ", and a run as root follows only links that root owns; run the job as the board's user "
    "(User= in its unit), or let root own the link\n";

/// A board of one player, and a root-only file outside it that a planted link points at.
class RootBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the link rule is root's";
    const BoardAccount account = boardAccount();
    other = account.user;
    otherGroup = account.group;
    board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
    board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
    // The secret has the form of a player file, so that read as one its name would show.
    board.write("private/secret.dat", playerFile({kSecret, 30000, 1, 1}));
    chmod((board.root() / "private/secret.dat").c_str(), 0600);
    board.write("private/users/KESTREL.DAT", playerFile({kSecret, 30000, 1, 1}));
  }

  /// Makes `relative` a link to `target`, owned by `owner`.
  void plant(const std::string& relative, const fs::path& target, uid_t owner) const {
    fs::create_symlink(target, board.root() / relative);
    ASSERT_EQ(lchown((board.root() / relative).c_str(), owner, otherGroup), 0);
  }

  ProgramResult run() const {
    return board.run(TOBULLETIN_PROGRAM, {.arguments = {"bulletin.cfg"}, .input = "k"});
  }

  /// Every file of the board but the secret ones holds no byte of the secret.
  void expectSecretKept() const {
    EXPECT_EQ(board.read("private/secret.dat"), playerFile({kSecret, 30000, 1, 1}));
    for (const auto& [path, bytes] : board.snapshot()) {
      if (!path.starts_with("private")) {
        EXPECT_EQ(bytes.find(kSecret), std::string::npos) << path;
      }
    }
  }

  void expectRefused(const ProgramResult& result, const std::string& cause,
                     const std::string& link) const {
    EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
    EXPECT_EQ(result.err,
              "tobulletin: " + cause + ": symbolic link " + link + " belongs to nobody" + kAdvice);
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(board.exists("TOPTEN.ASC"));
    expectSecretKept();
  }

  Board board;
  uid_t other = 0;
  gid_t otherGroup = 0;
};

TEST_F(RootBoard, APlantedListingIsReplacedByNameAndTheRunGoesOn) {
  plant("userlist.txt", board.root() / "private/secret.dat", other);
  const ProgramResult result = run();
  EXPECT_EQ(result.out, "Processing User Number 1 with 1234 experience.\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(board.exists("userlist.txt"));
  expectSecretKept();
}

TEST_F(RootBoard, APlantedBulletinIsRefused) {
  plant("TOPTEN.ANS", board.root() / "private/secret.dat", other);
  expectRefused(run(), "cannot create colour bulletin TOPTEN.ANS", "TOPTEN.ANS");
  EXPECT_TRUE(fs::is_symlink(board.root() / "TOPTEN.ANS"));
}

TEST_F(RootBoard, APlantedPlayerDirectoryIsRefusedBeforeTheHelperListsIt) {
  fs::remove_all(board.root() / "users");
  board.write("private/users/HIDDEN.DAT", playerFile({kSecret, 1, 1, 1}));
  plant("users", board.root() / "private/users", other);
  expectRefused(run(), "tobulletin-shell: cannot list directory users", "users");
  EXPECT_FALSE(board.exists("TOPTEN.ANS"));
  EXPECT_FALSE(board.exists("userlist.txt"));
  if (!canTrace()) return;
  // Not a byte of what the directory holds is written anywhere, not even for a moment.
  board.run(kStrace, {.arguments = {"-f", "-qq", "-s", "65535", "-e", "trace=write,writev,pwrite64",
                                    "-o", "private/writes.log", TOBULLETIN_PROGRAM, "bulletin.cfg"},
                      .input = "k"});
  const std::string writes = board.read("private/writes.log");
  EXPECT_NE(writes.find("symbolic link users belongs to nobody"), std::string::npos) << writes;
  for (const char* kept : {"HIDDEN", "private", "KESTREL"})
    EXPECT_EQ(writes.find(kept), std::string::npos) << kept << " in " << writes;
}

TEST_F(RootBoard, TheHelperNeverListsOrStatsThroughAPlantedLink) {
  plant("users/OLVANE.DAT", board.root() / "private/secret.dat", other);
  const ProgramResult listed = board.run(TOBULLETIN_SHELL, {.arguments = {"/C", "dir users"}});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // The planted entry is listed as the link it is, of the length of its target.
  const std::string size = std::to_string((board.root() / "private/secret.dat").string().size());
  EXPECT_NE(listed.out.find("OLVANE   DAT " + std::string(13 - size.size(), ' ') + size + " "),
            std::string::npos)
      << listed.out;

  fs::remove_all(board.root() / "users");
  plant("users", board.root() / "private/users", other);
  const std::pair<const char*, const char*> commands[] = {
      {"dir users\\*.dat >userlist.txt", "users"}, {"dir USERS >userlist.txt", "USERS"}};
  for (const auto& [command, named] : commands) {
    const ProgramResult result = board.run(TOBULLETIN_SHELL, {.arguments = {"/C", command}});
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_EQ(result.err, "tobulletin-shell: cannot list directory " + std::string(named) +
                              ": symbolic link users belongs to nobody" + kAdvice)
        << command;
    EXPECT_FALSE(board.exists("userlist.txt")) << command;
  }
}

TEST_F(RootBoard, APlantedPlayerFileIsRefused) {
  plant("users/S.DAT", board.root() / "private/secret.dat", other);
  expectRefused(run(), "cannot open player file users/S.DAT", "users/S.DAT");
  EXPECT_FALSE(board.exists("TOPTEN.ANS"));
}

TEST_F(RootBoard, RootsOwnLinksAreFollowed) {
  board.write("text/TOPTEN.ANS", "yesterday");
  plant("TOPTEN.ANS", "text/TOPTEN.ANS", 0);
  board.write("game/users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  board.write("game/MARA.DAT", playerFile({"Mara", 99, 1, 1}));
  fs::remove_all(board.root() / "users");
  plant("users", "game/users", 0);
  plant("game/users/S.DAT", "../MARA.DAT", 0);
  const ProgramResult result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(fs::is_symlink(board.root() / "TOPTEN.ANS"));
  EXPECT_NE(board.read("text/TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ASC").find("Mara"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

TEST_F(RootBoard, TheKernelsLinksAreFollowed) {
  // /dev/stdout leads through /proc/self/fd/1 to the pipe the test reads.
  board.write("bulletin.cfg", "reserved\r\n/dev/stdout\r\nTOPTEN.ASC\r\n");
  const ProgramResult result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Automatic Bulletin Creator!"), std::string::npos);
}

TEST_F(RootBoard, AnotherUserFollowsTheLinksOfItsOwnBoard) {
  // The board lives where that user can reach it, and belongs to it.
  fs::permissions(board.root(), fs::perms(0755));
  board.write("text/TOPTEN.ANS", "yesterday");
  plant("TOPTEN.ANS", "text/TOPTEN.ANS", other);
  board.write("game/users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  fs::remove_all(board.root() / "users");
  plant("users", "game/users", other);
  fs::remove_all(board.root() / "private");
  const std::string program = board.copyProgramsForAnotherUser();
  for (const auto& item : fs::recursive_directory_iterator(board.root()))
    ASSERT_EQ(lchown(item.path().c_str(), other, otherGroup), 0);
  ASSERT_EQ(lchown(board.root().c_str(), other, otherGroup), 0);
  const ProgramResult result =
      board.run("/usr/bin/setpriv", {.arguments = {"--reuid=nobody", "--regid=nogroup",
                                                   "--clear-groups", program, "bulletin.cfg"},
                                     .input = "k"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(fs::is_symlink(board.root() / "TOPTEN.ANS"));
  EXPECT_NE(board.read("text/TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

}  // namespace
}  // namespace tobulletin::testing
