// A run killed outright (SIGKILL, a crash, a power cut) at the worst moments of replacing its
// bulletins: strace aims the kill at exactly one system call. Nothing half-written is ever seen,
// and whatever such a run leaves, the next run removes.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

struct KillPoint {
  const char* name;
  const char* syscall;
  int when;             // the how-many-th such call of the run is killed
  bool colourReplaced;  // whether the new colour bulletin is in place before it
};

class KillBoard : public ::testing::Test {
 protected:
  KillBoard() { writeNightlyBoard(board); }

  ProgramResult run() const {
    return board.run(TOBULLETIN_PROGRAM, {.arguments = {"bulletin.cfg"}, .input = "k"});
  }

  /// A run under strace with `options`, such as "-e inject=...".
  ProgramResult runTraced(std::vector<std::string> options) const {
    options.insert(options.end(), {TOBULLETIN_PROGRAM, "bulletin.cfg"});
    // A sanitized build's leak check cannot work under ptrace.
    return board.run(
        kStrace,
        {.arguments = options, .input = "k", .environment = {{"LSAN_OPTIONS", "detect_leaks=0"}}});
  }

  /// A run killed on entering the `when`-th call of `syscall`.
  ProgramResult runKilledAt(const KillPoint& point) const {
    return runTraced({"-o", "/dev/null", "-e",
                      std::string("inject=") + point.syscall +
                          ":signal=SIGKILL:when=" + std::to_string(point.when)});
  }

  /// The names in the board's top directory but its own files.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(board.root())) {
      const std::string name = item.path().filename();
      if (name != "bulletin.cfg" && name != "users" && name != "TOPTEN.ANS" &&
          name != "TOPTEN.ASC" && name != kLockFile)
        names.push_back(name);
    }
    return names;
  }

  Board board;
};

class KilledRuns : public KillBoard, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledRuns, LeaveTheOldBulletinsWholeAndTheNextRunCleansUp) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  const KillPoint& point = GetParam();
  const ProgramResult killed = runKilledAt(point);
  EXPECT_EQ(killed.status, 128 + 9) << killed.err;
  if (point.colourReplaced) {
    EXPECT_NE(board.read("TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
  } else {
    EXPECT_EQ(board.read("TOPTEN.ANS"), kOldColour);
  }
  EXPECT_EQ(board.read("TOPTEN.ASC"), kOldPlain);
  // Until it is renamed, a bulletin being written has no name that a kill could leave behind.
  if (std::string(point.syscall) == "fsync") {
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
  }

  const ProgramResult next = run();
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Bulletins, KilledRuns,
                         ::testing::Values(KillPoint{"AtTheColourSync", "fsync", 1, false},
                                           KillPoint{"AtThePlainSync", "fsync", 2, true},
                                           KillPoint{"AtTheColourRename", "renameat", 1, false},
                                           KillPoint{"AtThePlainRename", "renameat", 2, true}),
                         [](const ::testing::TestParamInfo<KillPoint>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(KillBoard, WithoutUnnamedFilesANamedTemporaryServesAndAKillLeavesItToTheNextRun) {
  if (!canTrace()) GTEST_SKIP() << "needs strace, and a machine that lets it trace";
  // Which of the run's openat calls asks for the colour bulletin's unnamed file.
  const std::filesystem::path trace = board.root().string() + ".trace";
  ASSERT_EQ(runTraced({"-o", trace, "-e", "trace=openat"}).status, 0);
  const int unnamed = firstUnnamedFileCall(trace);
  ASSERT_GT(unnamed, 0);
  board.write("TOPTEN.ANS", kOldColour);

  // The file system refuses it, as one without O_TMPFILE does; the run dies at the sync.
  const ProgramResult killed = runTraced(
      {"-o", "/dev/null", "-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed),
       "-e", "inject=fsync:signal=SIGKILL:when=1"});
  EXPECT_EQ(killed.status, 128 + 9);
  EXPECT_EQ(board.read("TOPTEN.ANS"), kOldColour);
  ASSERT_EQ(leftovers().size(), 1u);
  EXPECT_TRUE(leftovers()[0].starts_with(".tobulletin."));

  // The clean-up opens the one leftover first, to see whether a run still holds it.
  const ProgramResult fallback =
      runTraced({"-o", "/dev/null", "-e",
                 "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed + 1)});
  EXPECT_EQ(fallback.status, 0) << fallback.err;
  EXPECT_NE(board.read("TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tobulletin::testing
