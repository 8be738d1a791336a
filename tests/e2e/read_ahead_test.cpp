// The player files opened ahead of their turn, on a real board: a file changed between its
// early open and its turn reads as it was at the open, as a run a moment earlier would have
// read it, and a file the rules refused at its open stays refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "e2e/board.h"
#include "e2e/processes.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> kStems{"KESTREL", "MARA", "ASH", "BRAM", "CORA"};

/// A board of five players, all of them ranked, listed in a fixed order, and a player file
/// outside the board that a link may lead to.
class ReadAheadBoard : public ::testing::Test {
 public:
  ReadAheadBoard() {
    board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
    std::string listing;
    for (const std::string& stem : kStems) listing += listingEntry(stem);
    writeOldPlayers();
    interpreter = board.writeListingInterpreter(listing);
    board.write("elsewhere/OTHER.DAT", playerFile({"Someone else", 9999, 9, 9}));
  }

  void writePlayer(const std::string& stem, const std::string& name,
                   std::int16_t experience) const {
    const fs::path path = board.root() / "users" / (stem + ".DAT");
    fs::remove(path);
    board.write("users/" + stem + ".DAT", playerFile({name, experience, 1, 1}));
  }
  /// Every player as it was, each with more experience than the one before.
  void writeOldPlayers() const {
    for (std::size_t n = 0; n < kStems.size(); ++n)
      writePlayer(kStems[n], kStems[n] + " of old", static_cast<std::int16_t>(100 * (n + 1)));
  }
  /// users/STEM.DAT made a link to the file outside the board, owned by nobody as root.
  void makeLink(const std::string& stem) const {
    const fs::path path = board.root() / "users" / (stem + ".DAT");
    fs::remove(path);
    fs::create_symlink(board.root() / "elsewhere/OTHER.DAT", path);
    if (geteuid() == 0) {
      const BoardAccount account = boardAccount();
      ASSERT_EQ(lchown(path.c_str(), account.user, account.group), 0);
    }
  }
  void makeFifo(const std::string& stem) const {
    const fs::path path = board.root() / "users" / (stem + ".DAT");
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  }

  ProgramResult run() const {
    return board.run(
        TOBULLETIN_PROGRAM,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", interpreter}}});
  }
  /// A run whose first read of the last player's file, at its open, is held for a second and a
  /// half, in which `whileHeld` runs as soon as the hold begins: by then every player file of
  /// the board has been opened ahead, and no player has had its turn. `whileHeld` gets the
  /// run's pid.
  ProgramResult runHeldBeforeTheFirstTurn(const std::function<void(pid_t)>& whileHeld,
                                          bool& held) const {
    const fs::path last = fs::canonical(board.root()) / "users" / (kStems.back() + ".DAT");
    ProgramRun how{
        .arguments = {"-qq", "-o", "/dev/null", "-P", last.string(), "-e", "trace=pread64,preadv2",
                      "-e", "inject=pread64,preadv2:delay_enter=1500000:when=1", TOBULLETIN_PROGRAM,
                      "bulletin.cfg"},
        .input = "k",
        // A sanitized build's leak check cannot work under ptrace.
        .environment = {{"COMSPEC", interpreter}, {"LSAN_OPTIONS", "detect_leaks=0"}}};
    how.whileRunning = [&](pid_t) {
      const fs::path program = fs::canonical(TOBULLETIN_PROGRAM);
      const fs::path directory = last.parent_path();  // the loop's current directory
      pid_t run = 0;
      held = waitFor(
          [&] {
            run = heldProcess(program, directory);
            return run != 0 && heldReading(run, last);
          },
          20s);
      if (held) whileHeld(run);
    };
    return board.run(kStrace, how);
  }
  /// Last night's bulletins again, so that two runs start from the same board.
  void removeBulletins() const {
    fs::remove(board.root() / "TOPTEN.ANS");
    fs::remove(board.root() / "TOPTEN.ASC");
  }
  std::map<std::string, std::string> bulletins() const {
    std::map<std::string, std::string> made;
    for (const char* name : {"TOPTEN.ANS", "TOPTEN.ASC"})
      if (board.exists(name)) made[name] = board.read(name);
    return made;
  }

  Board board;
  std::string interpreter;
};

/// How the board stands before the run, and what becomes of it between the opens and the
/// turns.
struct ChangeCase {
  const char* name;
  std::function<void(ReadAheadBoard&)> before;
  std::function<void(ReadAheadBoard&)> afterTheOpens;
};

TEST_F(ReadAheadBoard, AFileChangedAfterItsOpenReadsAsARunAMomentEarlierWouldHaveReadIt) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  const auto nothing = [](ReadAheadBoard&) {};
  const std::vector<ChangeCase> cases{
      {"removed", nothing,
       [](ReadAheadBoard& b) { fs::remove(b.board.root() / "users/MARA.DAT"); }},
      {"replaced by a FIFO", nothing, [](ReadAheadBoard& b) { b.makeFifo("ASH"); }},
      {"replaced by a link", nothing, [](ReadAheadBoard& b) { b.makeLink("BRAM"); }},
      {"replaced by another file", nothing,
       [](ReadAheadBoard& b) { b.writePlayer("CORA", "Cora anew", 30000); }},
      // A link that a run as root refuses at its open, and follows otherwise.
      {"a link made a file", [](ReadAheadBoard& b) { b.makeLink("BRAM"); },
       [](ReadAheadBoard& b) { b.writePlayer("BRAM", "Bram anew", 30000); }},
      // Refused at its read, since it can be read at no offset.
      {"a FIFO made a file", [](ReadAheadBoard& b) { b.makeFifo("ASH"); },
       [](ReadAheadBoard& b) { b.writePlayer("ASH", "Ash anew", 30000); }},
      {"a file made where there was none",
       [](ReadAheadBoard& b) { fs::remove(b.board.root() / "users/MARA.DAT"); },
       [](ReadAheadBoard& b) { b.writePlayer("MARA", "Mara anew", 30000); }},
  };
  for (const ChangeCase& change : cases) {
    SCOPED_TRACE(change.name);
    writeOldPlayers();
    change.before(*this);
    removeBulletins();
    const ProgramResult earlier = run();
    const auto earlierBulletins = bulletins();
    removeBulletins();
    change.before(*this);  // a link or a FIFO is made anew, as the first run found it
    bool held = false;
    const ProgramResult result =
        runHeldBeforeTheFirstTurn([&](pid_t) { change.afterTheOpens(*this); }, held);
    ASSERT_TRUE(held);
    EXPECT_EQ(result.out, earlier.out);
    EXPECT_EQ(result.err, earlier.err);
    EXPECT_EQ(result.status, earlier.status);
    EXPECT_EQ(bulletins(), earlierBulletins);
  }
}

TEST_F(ReadAheadBoard, AStopWhileTheWindowIsOpenedLeavesNothingOfTheRunBehind) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  std::vector<std::string> openPlayers;
  bool held = false;
  const ProgramResult result = runHeldBeforeTheFirstTurn(
      [&](pid_t run) {
        for (const fs::path& file : openFilesOf(run))
          if (file.parent_path().filename() == "users") openPlayers.push_back(file.filename());
        kill(run, SIGTERM);
      },
      held);
  ASSERT_TRUE(held);
  // The last player's file is being read; any other still open is one whose record was not in
  // memory at its open.
  EXPECT_NE(std::ranges::find(openPlayers, "CORA.DAT"), openPlayers.end());
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.err, "tobulletin: stopped by SIGTERM\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(board.exists("userlist.txt"));
  EXPECT_TRUE(bulletins().empty());
}

}  // namespace
}  // namespace tobulletin::testing
