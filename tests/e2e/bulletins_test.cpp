// The two bulletins as a nightly run leaves them, and what a failure leaves of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

// Ten empty ranks less two, a 65-byte and a 61-byte row instead.
const std::size_t kThreePlayerPlainSize = 553 - 2 * 42 + 65 + 61;

/// A board of three players whose interpreter lists them; the configuration is the test's.
class BulletinBoard : public ::testing::Test {
 protected:
  // The interpreter lists the players in the order KESTREL, MARA, ASH, which gives them the user
  // numbers 1 to 3 in kProgress.
  BulletinBoard() {
    interpreter = board.writeListingInterpreter(listingEntry("KESTREL") + listingEntry("MARA") +
                                                listingEntry("ASH"));
    board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
    board.write("users/MARA.DAT", playerFile({"Mara Quill", 900, -3, 0}));
    // Experience below zero earns a progress line but no rank, so three players fill only two rows
    // of the bulletin.
    board.write("users/ASH.DAT", playerFile({"Ash", -5, 1, 1}));
  }

  // Every call rewrites bulletin.cfg, so a test may run several pairs of paths in turn. The paths
  // are put in quotes, so an empty one still makes a line of its own, holding just the two quotes.
  ProgramResult run(const std::string& colour, const std::string& plain,
                    long fileSizeLimit = -1) const {
    board.write("bulletin.cfg", "reserved\r\n\"" + colour + "\"\r\n\"" + plain + "\"\r\n");
    return board.run(TOBULLETIN_PROGRAM, {.arguments = {"bulletin.cfg"},
                                          .input = "k",
                                          .environment = {{"COMSPEC", interpreter}},
                                          .fileSizeLimit = fileSizeLimit});
  }

  /// The names in the board's top directory that look like leftovers of a replacement.
  std::vector<std::string> temporaryFiles() const {
    std::vector<std::string> names;
    // The lock file also starts with a dot and stays after a run, so it is left out.
    // Subdirectories are not searched: a leftover in bbs would go unseen here.
    for (const auto& item : std::filesystem::directory_iterator(board.root()))
      if (item.path().filename().string().starts_with(".") && item.path().filename() != kLockFile)
        names.push_back(item.path());
    return names;
  }

  // A minus sign takes the place of the space before a number, hence "with-5" beside "with 900".
  static constexpr const char* kProgress =
      "Processing User Number 1 with 1234 experience.\r\n"
      "Processing User Number 2 with 900 experience.\r\n"
      "Processing User Number 3 with-5 experience.\r\n";

  Board board;
  std::string interpreter;
};

TEST_F(BulletinBoard, AGoodRunWritesBothBulletins) {
  std::filesystem::create_directory(board.root() / "bbs");
  // The one directory bbs is named in two cases and with the DOS separator. Both must lead to it,
  // while the new files keep the case given in the configuration.
  const ProgramResult result = run("bbs\\TOPTEN.ANS", "BBS\\topten.asc");
  EXPECT_EQ(result.out, kProgress);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  const std::string plain = board.read("bbs/topten.asc");
  // 553 - 2 * 42 + 65 + 61 = 595 bytes; a change to the layout of a row changes this sum.
  EXPECT_EQ(plain.size(), kThreePlayerPlainSize);
  // Rank 3 is an empty row although a third player exists, because Ash's experience is -5.
  EXPECT_NE(plain.find("\r\n1. Kestrel             Level 12 Experience: 1234     Gold: 250 \r\n"
                       "2. Mara Quill          Level-3 Experience: 900     Gold: 0 \r\n"
                       "3.    Level 0 "),
            std::string::npos);
  const std::string colour = board.read("bbs/TOPTEN.ANS");
  EXPECT_EQ(colour.substr(0, 3), "\x0c\r\n");
  EXPECT_EQ(colour.substr(colour.size() - 2), "\r\n");
  EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(BulletinBoard, BothBulletinsOnOneFileLeaveThePlainOneThere) {
  // A run with two separate files supplies the plain bulletin that each shared file is compared
  // with.
  ASSERT_EQ(run("apart.ans", "apart.asc").status, 0);
  const std::string plainBulletin = board.read("apart.asc");
  const struct {
    const char* colour;
    const char* plain;
    const char* file;
  } cases[] = {{"BOTH.TXT", "BOTH.TXT", "BOTH.TXT"},
               {"TOPTEN.ANS", "topten.ans", "TOPTEN.ANS"},
               {"new.ans", "NEW.ANS", "new.ans"}};
  // The second case needs this file in place before the run, so that topten.ans has to match a
  // name already on disk. In the third case neither spelling exists beforehand, and the plain path
  // must still end on the file named by the colour path.
  board.write("TOPTEN.ANS", "yesterday");
  for (const auto& c : cases) {
    const ProgramResult result = run(c.colour, c.plain);
    EXPECT_EQ(result.status, 0) << c.colour << " " << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.read(c.file), plainBulletin) << c.colour;
  }
  EXPECT_FALSE(board.exists("NEW.ANS"));
  EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(BulletinBoard, AnEmptyColourPathFailsAsTheConfigurationsFaultAndWritesNeither) {
  const ProgramResult result = run("", "TOPTEN.ASC");
  // There is no progress line before the trap's output: the empty path ends the run before any
  // player is processed.
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: line 2 of configuration file bulletin.cfg (the colour bulletin's path) is "
            "empty\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(board.exists("TOPTEN.ASC"));
}

TEST_F(BulletinBoard, APlainPathInAMissingDirectoryFailsBeforeEitherBulletinIsWritten) {
  board.write("TOPTEN.ANS", "yesterday");
  board.write("old/TOPTEN.ASC", "yesterday");
  // The colour path is good and only the plain one is bad. TOPTEN.ANS keeps its old text only if
  // the plain path is tried before the colour bulletin is put in place.
  const ProgramResult result = run("TOPTEN.ANS", "missing\\TOPTEN.ASC");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot create plain bulletin missing\\TOPTEN.ASC"), std::string::npos);
  EXPECT_EQ(board.read("TOPTEN.ANS"), "yesterday");
  EXPECT_EQ(board.read("old/TOPTEN.ASC"), "yesterday");
  EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(BulletinBoard, AWriteThatFailsPartWayLeavesTheEarlierBulletinByteForByte) {
  // The old text is longer than the new bulletin and than the limit, so a truncated or partly
  // overwritten file would show in the comparison.
  const std::string earlier(3000, 'e');
  board.write("TOPTEN.ANS", earlier);
  // The plain bulletin, 595 bytes, would fit within 1024, so it is the colour one that fails.
  const ProgramResult result = run("TOPTEN.ANS", "TOPTEN.ASC", 1024);  // colour needs ~1,500
  EXPECT_EQ(result.out, std::string(kProgress) + kTrapOutput);
  EXPECT_NE(result.err.find("cannot write colour bulletin TOPTEN.ANS: File too large"),
            std::string::npos);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(board.read("TOPTEN.ANS"), earlier);
  EXPECT_FALSE(board.exists("TOPTEN.ASC"));
  EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(BulletinBoard, ALargerEarlierFileIsReplacedExactlyAndKeepsItsMode) {
  // The old file is far longer than the 595 bytes that replace it; writing over it without cutting
  // it short would leave a tail of old bytes.
  board.write("TOPTEN.ASC", std::string(10000, 'o'));
  chmod((board.root() / "TOPTEN.ASC").c_str(), 0640);
  const ProgramResult result = run("TOPTEN.ANS", "topten.asc");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(board.read("TOPTEN.ASC").size(), kThreePlayerPlainSize);
  struct stat status {};
  stat((board.root() / "TOPTEN.ASC").c_str(), &status);
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_FALSE(board.exists("topten.asc"));
}

TEST_F(BulletinBoard, WhereTheFileSystemCannotLockTheRunGoesOnWithout) {
  if (!canTrace()) GTEST_SKIP() << "strace cannot trace here";
  // The fixture's run() starts the program directly, so this test writes the configuration itself
  // and calls board.run with strace.
  board.write("bulletin.cfg", "reserved\r\n\"TOPTEN.ANS\"\r\n\"TOPTEN.ASC\"\r\n");
  // As NFS and some others answer every lock: the board's and the bulletin directory's.
  for (const char* error : {"EBADF", "ENOLCK", "EOPNOTSUPP"}) {
    // The injection makes each flock call return the error without taking a lock, and -f applies
    // it to child processes too. The trace itself is of no interest and goes to /dev/null.
    const ProgramResult result = board.run(
        kStrace, {.arguments = {"-f", "-qq", "-o", "/dev/null", "-e",
                                std::string("inject=flock:error=") + error, TOBULLETIN_PROGRAM,
                                "-q", "bulletin.cfg"},
                  .input = "",
                  // LeakSanitizer cannot run under strace's ptrace.
                  .environment = {{"COMSPEC", interpreter}, {"LSAN_OPTIONS", "detect_leaks=0"}}});
    EXPECT_EQ(result.status, 0) << error << ": " << result.err;
    EXPECT_EQ(result.err, "") << error;
    EXPECT_EQ(board.read("TOPTEN.ASC").size(), kThreePlayerPlainSize) << error;
    // Emptied so that the next round's size check cannot pass on the file this round wrote.
    board.write("TOPTEN.ASC", "");
  }
}

TEST(SharedBulletinDirectory, BoardsRunAtOneMomentLeaveTheBulletinsOfOneBoardThere) {
  // Two boards whose configurations name one pair of bulletins, each board's ranking its own.
  const Board shared;
  // Absolute paths let both boards, each started in its own directory, write to the same two
  // files.
  const std::string configuration = "reserved\r\n\"" + (shared.root() / "TOPTEN.ANS").string() +
                                    "\"\r\n\"" + (shared.root() / "TOPTEN.ASC").string() + "\"\r\n";
  struct OneBoard {
    Board board;
    std::string interpreter;
    std::pair<std::string, std::string> bulletins;  // colour and plain, as a lone run leaves them
  } boards[2];
  const char* const players[] = {"KESTREL", "MARA"};
  for (int i = 0; i < 2; ++i) {
    OneBoard& one = boards[i];
    one.board.write("bulletin.cfg", configuration);
    one.board.write("users/" + std::string(players[i]) + ".DAT",
                    playerFile({players[i], 1000, 1, 1}));
    one.interpreter = one.board.writeListingInterpreter(listingEntry(players[i]));
  }
  const auto run = [](const OneBoard& one) {
    return one.board.run(TOBULLETIN_PROGRAM, {.arguments = {"-q", "bulletin.cfg"},
                                              .input = "",
                                              .environment = {{"COMSPEC", one.interpreter}}});
  };
  // The two files are read one after the other, so this is called only while no run is going on;
  // otherwise it could itself pair files of different runs.
  const auto left = [&] { return std::pair{shared.read("TOPTEN.ANS"), shared.read("TOPTEN.ASC")}; };
  // The second lone run replaces the first one's files, so each pair has to be read before the
  // next board runs.
  for (OneBoard& one : boards) {
    ASSERT_EQ(run(one).status, 0);
    one.bulletins = left();
  }
  // The boards must differ in both bulletins, or a mixed pair could equal one of the two
  // references and go unnoticed.
  ASSERT_NE(boards[0].bulletins.first, boards[1].bulletins.first);
  ASSERT_NE(boards[0].bulletins.second, boards[1].bulletins.second);

  // Whether the two runs overlap at the critical moment depends on scheduling, so one round proves
  // little.
  for (int round = 0; round < 40; ++round) {
    ProgramResult second;
    std::thread other([&] { second = run(boards[1]); });
    const ProgramResult first = run(boards[0]);
    // The join comes before the assertions: the thread writes to second, and a failed ASSERT
    // returns from the test, where destroying a thread not yet joined would end the whole program.
    other.join();
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const auto bulletins = left();
    // A mix, such as KESTREL's colour bulletin with MARA's plain one, equals neither reference
    // pair. Which board wins a round is left open.
    ASSERT_TRUE(bulletins == boards[0].bulletins || bulletins == boards[1].bulletins)
        << "round " << round << ": a colour bulletin beside the other board's plain bulletin";
  }
  EXPECT_EQ(shared.snapshot().size(), 2u);  // nothing beside the bulletins
}

}  // namespace
}  // namespace tobulletin::testing
