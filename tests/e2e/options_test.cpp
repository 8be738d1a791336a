// What each command-line option does to a whole run.
#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

// Starts the program with one or more options on a board of one player and checks the whole
// effect: status, both output streams and the files on disk. The fixture writes the player, each
// test writes its own configuration, and run passes the arguments on. Tests of refused input
// compare snapshots taken before and after, so a stray file of any name fails them. Status 1
// stands for a run that failed and status 2 for a usage error. The experience in this line is that
// of the fixture's player, so the two must change together.
constexpr const char* kProgress = "Processing User Number 1 with 1234 experience.\r\n";

/// A board of one player, listed by the project's own helper; the configuration is the test's.
class OptionsBoard : public ::testing::Test {
 protected:
  OptionsBoard() { board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250})); }

  // The bulletin names go in as the second and third lines exactly as given, so DOS paths reach
  // the program with their backslashes and letter case.
  void configure(const std::string& file, const std::string& colour,
                 const std::string& plain) const {
    board.write(file, "reserved\r\n" + colour + "\r\n" + plain + "\r\n");
  }

  // The key on standard input answers the trap's pause; without it a failing run would wait the
  // pause out.
  ProgramResult run(std::vector<std::string> arguments) const {
    return board.run(TOBULLETIN_PROGRAM, {.arguments = std::move(arguments), .input = "k"});
  }

  // Looks for the player's name as well as the file, so an empty bulletin does not count.
  bool hasBulletin(const std::string& relative) const {
    return board.exists(relative) && board.read(relative).find("Kestrel") != std::string::npos;
  }

  Board board;
};

TEST_F(OptionsBoard, QuietPrintsNothingOnAGoodRunAndStillShowsTheTrap) {
  configure("bulletin.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  for (const char* quiet : {"-q", "--quiet"}) {
    const ProgramResult result = run({quiet, "bulletin.cfg"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(hasBulletin("TOPTEN.ANS") && hasBulletin("TOPTEN.ASC"));
  }
  // Quiet drops the progress lines but not the trap, whose text must be the whole of standard
  // output.
  const ProgramResult failed = run({"-q", "missing.cfg"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, kTrapOutput);
  EXPECT_NE(failed.err.find("missing.cfg"), std::string::npos) << failed.err;
}

TEST_F(OptionsBoard, QuietLeavesATerminalUnclearedAndShowsOnlyTheTrap) {
  const std::string shown = board.runOnTerminal(TOBULLETIN_PROGRAM, {"-q", "missing.cfg"}, "k");
  // ESC [ 1 J erases the screen from its top to the cursor, so its absence shows that the terminal
  // was not cleared.
  EXPECT_EQ(shown.find("\x1b[1J"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Either the config file was not found"), std::string::npos) << shown;
}

TEST_F(OptionsBoard, DirectoryStartsTheRunInTheBoardFromAnywhere) {
  configure("bulletin.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  const Board elsewhere;
  const std::string root = board.root().string();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-C", root, "bulletin.cfg"},
        std::vector<std::string>{"--directory=" + root, "bulletin.cfg"}}) {
    // Without this removal the second spelling of the option would pass on the bulletin that the
    // first one left.
    fs::remove(board.root() / "TOPTEN.ASC");
    const ProgramResult result =
        elsewhere.run(TOBULLETIN_PROGRAM, {.arguments = arguments, .input = ""});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kProgress);
    EXPECT_TRUE(hasBulletin("TOPTEN.ASC"));
  }
  // The run must leave nothing in the directory it was started from, whether lock, listing or
  // bulletin.
  EXPECT_TRUE(elsewhere.snapshot().empty());
}

TEST_F(OptionsBoard, AConfigurationMissingInTheDirectoryGivenWithCNamesWhatStandsThere) {
  configure("bulletin.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  // The message finds this name despite its capitals and leaves out notes.txt. It comes before
  // bulletin.cfg because 'T' (0x54) sorts before 'b' (0x62) in byte order.
  board.write("Threx.Cfg", "");
  board.write("notes.txt", "");
  const Board elsewhere;
  const std::string root = board.root().string();
  const ProgramResult result =
      elsewhere.run(TOBULLETIN_PROGRAM, {.arguments = {"-C", root, "NOSUCH.CFG"}, .input = "k"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tobulletin: no configuration file NOSUCH.CFG in directory " + root +
                            ", given with -C: the configuration files there are Threx.Cfg, "
                            "bulletin.cfg\n");
  EXPECT_FALSE(board.exists(kLockFile));
}

TEST_F(OptionsBoard, ADirectoryThatCannotBeEnteredFailsWithItsCause) {
  const Board elsewhere;
  const std::string missing = (board.root() / "no-such-board").string();
  const ProgramResult result =
      elsewhere.run(TOBULLETIN_PROGRAM, {.arguments = {"-C", missing, "bulletin.cfg"}});
  // The failure comes without the trap: standard output stays empty and only the cause is
  // reported.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tobulletin: cannot enter directory " + missing +
                            ", given with -C: No such file or directory\n");
  EXPECT_TRUE(elsewhere.snapshot().empty());
}

TEST_F(OptionsBoard, DrivePutsTheConfigurationsDosPathsUnderItsDirectory) {
  // The game's DOS set-up, unchanged; on disk the names are in small letters.
  fs::create_directories(board.root() / "drive-c/bbs/gfiles");
  configure("drive-c/bbs/bulletin.cfg", "C:\\BBS\\GFILES\\TOPTEN.ANS",
            "c:\\bbs\\gfiles\\topten.asc");
  // C:\BBS\BULLETIN.CFG must reach drive-c/bbs/bulletin.cfg: the drive becomes its directory,
  // backslashes become slashes, and existing names match in any letter case. A bulletin that does
  // not exist yet keeps the configuration's spelling, hence TOPTEN.ANS in capitals under
  // bbs/gfiles.
  const ProgramResult result =
      run({"--drive=C:" + (board.root() / "drive-c").string(), "C:\\BBS\\BULLETIN.CFG"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kProgress);
  EXPECT_TRUE(hasBulletin("drive-c/bbs/gfiles/TOPTEN.ANS"));
  EXPECT_TRUE(hasBulletin("drive-c/bbs/gfiles/topten.asc"));
  EXPECT_FALSE(fs::exists(board.root() / "C:") || fs::exists(board.root() / "c:"));
}

TEST_F(OptionsBoard, ADriveWithoutAMappingIsRefusedByTheTrapNamingTheOption) {
  configure("bulletin.cfg", "D:\\BBS\\TOPTEN.ANS", "TOPTEN.ASC");
  const auto before = board.snapshot();
  // Only C: is mapped, so D: has nowhere to go. The plain bulletin's path is good, yet the
  // unchanged snapshot shows that it is not written either.
  const ProgramResult result = run({"--drive=C:/", "bulletin.cfg"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, std::string(kProgress) + kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: colour bulletin D:\\BBS\\TOPTEN.ANS is on drive D:, which no --drive "
            "option maps to a directory (give --drive=D:DIRECTORY)\n");
  EXPECT_EQ(board.snapshot(), before);
}

TEST_F(OptionsBoard, AnEditionOnADriveLetterLiesUnderItsDriveOrIsAUsageError) {
  fs::create_directories(board.root() / "drive-c/bbs/www");
  configure("bulletin.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  const std::string drive = "--drive=C:" + (board.root() / "drive-c").string();
  // The mapping follows the editions that need it, so paths can be resolved only once all options
  // are read.
  const ProgramResult mapped =
      run({"--html=C:\\BBS\\WWW\\TOP.HTM", "--json=c:/bbs/top.json", drive, "bulletin.cfg"});
  EXPECT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_TRUE(hasBulletin("drive-c/bbs/www/TOP.HTM"));
  EXPECT_TRUE(hasBulletin("drive-c/bbs/top.json"));
  // A backslash is an ordinary character in a POSIX file name, so an unmapped path would have made
  // one file of this whole name.
  EXPECT_FALSE(fs::exists(board.root() / "C:\\BBS\\WWW\\TOP.HTM"));

  const auto before = board.snapshot();
  const ProgramResult unmapped = run({"--html=C:\\BBS\\WWW\\TOP.HTM", "bulletin.cfg"});
  // An edition's path comes from the command line, so a missing mapping is a usage error with no
  // trap. The same fault in a configuration gives status 1 and the trap, as in the test above.
  EXPECT_EQ(unmapped.status, 2);
  EXPECT_EQ(unmapped.out, "");
  EXPECT_EQ(unmapped.err,
            "tobulletin: the HTML edition C:\\BBS\\WWW\\TOP.HTM is on drive C:, which no "
            "--drive option maps to a directory (give --drive=C:DIRECTORY)\n"
            "Try 'tobulletin --help' for more information.\n");
  EXPECT_EQ(board.snapshot(), before);
}

// A mistyped --drive ends the run before the configuration is read or the listing made: the
// helper is never started.
TEST_F(OptionsBoard, ADriveDirectoryIsCheckedBeforeAnythingIsRead) {
  configure("bulletin.cfg", "C:\\TOPTEN.ANS", "C:\\TOPTEN.ASC");
  board.write("drive.txt", "no directory");
  // Were this interpreter started, it would create the file started, and the closing snapshot
  // comparison would fail.
  const std::string interpreter = board.writeScript("mark.sh", "echo >started\n");
  const auto before = board.snapshot();
  // Each case holds the mapping, the exit status and the message. A mapping that is malformed
  // gives 2, while a well-formed one whose directory cannot be opened gives 1. withRoot fills in
  // <board> in both mapping and message, and the small c: is reported as C:.
  const std::vector<std::tuple<std::string, int, std::string>> cases{
      {"C:\\srv\\bbs", 2,
       "invalid drive mapping 'C:\\srv\\bbs' for '--drive': a host directory is written with '/' "
       "(give --drive=C:/srv/bbs)\nTry 'tobulletin --help' for more information."},
      {"C:<board>/nosuch", 1,
       "cannot open directory <board>/nosuch of drive C:, given with --drive: No such file or "
       "directory"},
      {"c:drive.txt", 1,
       "cannot open directory drive.txt of drive C:, given with --drive: Not a directory"},
  };
  for (const auto& [drive, status, cause] : cases) {
    const ProgramResult result = board.run(
        TOBULLETIN_PROGRAM, {.arguments = {"--drive=" + board.withRoot(drive), "bulletin.cfg"},
                             .input = "k",
                             .environment = {{"COMSPEC", interpreter}}});
    EXPECT_EQ(result.status, status) << drive;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tobulletin: " + board.withRoot(cause) + "\n");
  }
  EXPECT_EQ(board.snapshot(), before);  // no listing file, and no mark of the interpreter
}

TEST_F(OptionsBoard, DoubleDashEndsTheOptionsBeforeAFileNamedLikeOne) {
  configure("-q.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  const ProgramResult result = run({"--", "-q.cfg"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kProgress);  // not quiet: -q.cfg was the configuration file
  EXPECT_TRUE(hasBulletin("TOPTEN.ASC"));
}

TEST_F(OptionsBoard, AUsageErrorNeitherPausesNorTouchesTheBoard) {
  configure("bulletin.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  const auto before = board.snapshot();
  // In turn: an unknown option, an option without its value, and a mapping without its colon.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-x", "bulletin.cfg"}, std::vector<std::string>{"-C"},
        std::vector<std::string>{"--drive=C", "bulletin.cfg"}}) {
    // Standard input at its end: the trap's pause would last its full four seconds.
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult result =
        board.run(TOBULLETIN_PROGRAM, {.arguments = arguments, .input = ""});
    // Two seconds is half the trap's pause, which leaves room for a slow machine yet still catches
    // a run that paused.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(result.status, 2) << arguments[0];
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with("\nTry 'tobulletin --help' for more information.\n"))
        << result.err;
  }
  EXPECT_EQ(board.snapshot(), before);
}

TEST_F(OptionsBoard, AnEditionWithAnEmptyFileNameIsAUsageError) {
  configure("bulletin.cfg", "TOPTEN.ANS", "TOPTEN.ASC");
  const auto before = board.snapshot();
  // The second case passes the empty name as an argument of its own: it must be taken as the value
  // of --json, not skipped in favour of bulletin.cfg.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--html=", "bulletin.cfg"}, "option '--html' needs a file name"},
      {{"--json", "", "bulletin.cfg"}, "option '--json' needs a file name"},
  };
  for (const auto& [arguments, cause] : cases) {
    const ProgramResult result = run(arguments);
    EXPECT_EQ(result.status, 2) << cause;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tobulletin: " + cause + "\nTry 'tobulletin --help' for more information.\n");
  }
  EXPECT_EQ(board.snapshot(), before);
}

TEST(InformationOptions, ExitWith1WhenStandardOutputCannotBeWritten) {
  const Board board;
  for (const char* option : {"--help", "--version"}) {
    // The shell receives the program as $0 and the option as $1, and exec makes the status the
    // program's own. Writes to /dev/full fail with ENOSPC, so a program that ignored the result of
    // its output would wrongly end with 0.
    const ProgramResult result = board.run(
        "/bin/sh",
        {.arguments = {"-c", "exec \"$0\" \"$1\" >/dev/full", TOBULLETIN_PROGRAM, option}});
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, "tobulletin: cannot write to standard output: No space left on device\n")
        << option;
  }
}

}  // namespace
}  // namespace tobulletin::testing
