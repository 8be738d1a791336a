// Files of the board that are not plain files in plain directories: links, FIFOs, devices and
// names at the file system's limits. Each run ends well or through the trap, never waits, and
// writes its bulletins where the sysop expects them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

// Each test plants something odd in a new board, runs the program there one or more times, and
// compares its output, error line, status and the files left. Googletest builds a new fixture for
// each test, so no files carry over between tests. The constructor's configuration holds until a
// test writes its own, which it must do before the run.
class OddBoard : public ::testing::Test {
 protected:
  OddBoard() { board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n"); }

  // The argument is fixed, so a test that needs another configuration rewrites bulletin.cfg, and
  // one that needs another name calls board.run itself.
  ProgramResult run() const {
    return board.run(TOBULLETIN_PROGRAM, {.arguments = {"bulletin.cfg"}, .input = "k"});
  }

  Board board;
};

TEST_F(OddBoard, APlayerDirectoryThatIsALinkStillGetsTheBulletinsInTheStartDirectory) {
  board.write("data/game/users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  // The target is relative and resolves from the link's own directory, so it reaches
  // data/game/users inside the board. Were the start directory taken as the parent of the link's
  // target, the bulletins would land in data/game.
  std::filesystem::create_directory_symlink("data/game/users", board.root() / "users");
  const ProgramResult result = run();
  EXPECT_EQ(result.out, "Processing User Number 1 with 1234 experience.\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
  EXPECT_TRUE(board.exists("TOPTEN.ANS"));
  EXPECT_FALSE(board.exists("data/game/TOPTEN.ASC"));
}

TEST_F(OddBoard, AFifoOrADeviceNamedLikeAPlayerFileEndsTheRunAtOnce) {
  board.write("users/FIRST.DAT", playerFile({"First", 5, 1, 1}));
  ASSERT_EQ(mkfifo((board.root() / "users/X.DAT").c_str(), 0644), 0);
  // Opening a FIFO to read normally blocks until a writer comes, and none comes here. The steady
  // clock keeps a change of the system time out of the measurement.
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult fifo = run();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // FIRST.DAT is read before the FIFO is met, so its progress line stands ahead of the trap's
  // output.
  EXPECT_EQ(fifo.out, "Processing User Number 1 with 5 experience.\r\n" + kTrapOutput);
  const std::string cause =
      "tobulletin: cannot read player file users/X.DAT: not a regular file; move it out of "
      "users, or give --exclude=X\n";
  EXPECT_EQ(fifo.err, cause);
  EXPECT_EQ(fifo.status, 1);
  EXPECT_FALSE(board.exists("TOPTEN.ANS"));

  // A terminal device blocks an open that waits for its carrier; only root can make one.
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  // The FIFO has to go first, since mknod fails on a name that exists.
  std::filesystem::remove(board.root() / "users/X.DAT");
  ASSERT_EQ(mknod((board.root() / "users/X.DAT").c_str(), S_IFCHR | 0600, makedev(4, 64)), 0);
  const ProgramResult device = run();
  EXPECT_EQ(device.err, cause);
  EXPECT_EQ(device.status, 1);
}

TEST_F(OddBoard, AListingFilePlantedAsALinkIsReplacedByNameAndItsTargetKept) {
  board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  board.write("elsewhere/precious.txt", "not for the listing");
  // The link is in capitals, and both spellings are checked below: the listing must neither be
  // written through the link nor stay behind under either name.
  std::filesystem::create_symlink("elsewhere/precious.txt", board.root() / "USERLIST.TXT");
  const ProgramResult result = run();
  EXPECT_EQ(result.out, "Processing User Number 1 with 1234 experience.\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(board.read("elsewhere/precious.txt"), "not for the listing");
  EXPECT_FALSE(board.exists("USERLIST.TXT"));
  EXPECT_FALSE(board.exists("userlist.txt"));
}

TEST_F(OddBoard, ABulletinOfTheLongestNameIsReplaced) {
  board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  // 255 bytes is the usual limit for one name on Linux file systems. A temporary name made by
  // adding even one character to it could not be created.
  const std::string longest(255, 'b');
  board.write("bulletin.cfg", "reserved\r\n" + longest + "\r\nTOPTEN.ASC\r\n");
  board.write(longest, "yesterday");
  const ProgramResult result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(board.read(longest).find("Automatic Bulletin Creator!"), std::string::npos);
}

TEST_F(OddBoard, ABulletinPathEndingInASeparatorIsRefused) {
  board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  // The directory exists, so the refusal can only come from the empty last name and not from a
  // missing directory.
  std::filesystem::create_directory(board.root() / "BULL");
  for (const std::string path : {"BULL\\", "BULL/"}) {
    board.write("bulletin.cfg", "reserved\r\n" + path + "\r\nTOPTEN.ASC\r\n");
    const ProgramResult result = run();
    EXPECT_TRUE(result.out.ends_with(kTrapOutput));
    EXPECT_EQ(result.err,
              "tobulletin: cannot create colour bulletin " + path + ": its last name is empty\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(board.exists("BULL/TOPTEN.ANS"));
    // An empty directory also rules out a temporary file under some other name.
    EXPECT_TRUE(std::filesystem::is_empty(board.root() / "BULL"));
  }
  EXPECT_FALSE(board.exists("TOPTEN.ASC"));
}

TEST_F(OddBoard, ACauseNamesFilesAsTheUserWroteThemOrAsTheyStandOnDisk) {
  const ProgramResult missing =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"t.cfg"}, .input = "k"});
  EXPECT_EQ(missing.err,
            board.withRoot("tobulletin: no configuration file t.cfg in the start directory "
                           "<board>: start in the board's directory, or name it with -C DIR\n"));

  board.write("t.cfg", "reserved\r\nTOPTEN.ANS\r\n");
  // The file is t.cfg and the argument T.CFG: the run finds it regardless of case, and its cause
  // uses the spelling on disk.
  const ProgramResult shortFile =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"T.CFG"}, .input = "k"});
  EXPECT_EQ(shortFile.err,
            "tobulletin: configuration file t.cfg ends after line 2; line 3 should name the plain "
            "bulletin\n");

  // The third line is added so that the run gets past the configuration and reaches the player
  // files.
  board.write("t.cfg", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
  // The first two bytes are the name's length, low byte first: 0x2c + 0x01 * 256 = 44 + 256 = 300,
  // the number in the cause below.
  board.write("users/old.dat", std::string("\x2c\x01", 2) + "a name too long for its record");
  const ProgramResult badPlayer =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"t.cfg"}, .input = "k"});
  EXPECT_EQ(badPlayer.err,
            "tobulletin: name length 300 does not fit a record in player file users/old.dat; "
            "move it out of users, or give --exclude=OLD\n");
  EXPECT_EQ(badPlayer.status, 1);
}

}  // namespace
}  // namespace tobulletin::testing
