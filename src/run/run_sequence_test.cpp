/*
 * Drives whole runs through runSequence on a fake platform and checks the exit status, the console
 * text, the diagnostics and the ordered log of file operations. The fixture builds a board of two
 * players whose listing is written by the fake interpreter, and its helpers start a run with the
 * options a test needs. Failures are brought on by removing files, throwing from a service or
 * setting a flag on the fake file system. One table-driven test puts the four modes through the
 * same board, to show that they read it alike and differ only afterwards.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>

#include "base/cp437.h"
#include "base/run_failure.h"
#include "output/colour_bulletin.h"
#include "output/plain_bulletin.h"
#include "output/preview_screen.h"
#include "support/boards.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

// The two bells come from soundTrap, ahead of the message and its line end.
const std::string kTrap =
    "\a\aEither the config file was not found or it is not set up properly! Fix it!\r\n";

/// A board of two players, listed by the stand-in interpreter.
class BoardRun : public ::testing::Test {
 protected:
  BoardRun() { makeBoard(); }
  // Kept apart from the constructor so that a test can rebuild the board after resetting the
  // fakes.
  void makeBoard() {
    platform.files.files["CFG.TXT"] = "x\r\nTOP.ANS\r\nTOP.ASC\r\n";
    platform.files.directories.insert("users");
    platform.files.files["users/KESTREL.DAT"] = testing::playerFile({"Kestrel", 1234, 12, 250});
    platform.files.files["users/MARA.DAT"] = testing::playerFile({"Mara", -40, 3, 0});
    // The run removes the listing once it has read it, so the interpreter has to write it afresh
    // each time it is called.
    platform.interpreter.onRun = [this] {
      platform.files.files["userlist.txt"] =
          "KESTREL  DAT           896 12-22-26  12:41p\r\n"
          "MARA     DAT           896 12-22-26  12:41p\r\n";
    };
  }
  /// The run on the fake platform, with `environment` as the process's.
  int runWith(const Options& options, std::vector<std::string> environment = {}) {
    // Replaced on every call, so a COMSPEC given to one run does not reach the next.
    platform.services.environment = std::move(environment);
    return runSequence(options, platform.services);
  }
  int run(std::vector<std::string> environment = {}) {
    // The tail keeps the space before its argument; the run's messages name the file without it.
    return runWith({.commandTail = " cfg.txt"}, std::move(environment));
  }
  int runIn(RunMode mode) { return runWith({.commandTail = " cfg.txt", .mode = mode}); }
  /// The log's entries that write or would write a file.
  std::vector<std::string> outputsTouched() const {
    // Lock entries are left out, and so are the opens and removals made while the board is read.
    std::vector<std::string> touched;
    for (const std::string& entry : platform.files.log)
      if (entry.starts_with("replace") || entry.starts_with("identify")) touched.push_back(entry);
    return touched;
  }
  int runWithEditions(const std::string& htmlPath, const std::string& jsonPath) {
    // Designated initialisers have to follow the order in which Options declares its members.
    return runWith({.editions = {{Edition::html, htmlPath}, {Edition::json, jsonPath}},
                    .commandTail = " cfg.txt"});
  }

  testing::FakePlatform platform;
};

// The place before the number is a space for a positive value and the minus sign for a negative
// one, hence "with-40".
const char* const kProgress =
    "Processing User Number 1 with 1234 experience.\r\n"
    "Processing User Number 2 with-40 experience.\r\n";

TEST_F(BoardRun, TheEditionsFollowThePlainBulletinAtTheirPathsAsGiven) {
  // With no drive letter the backslash is part of the file name, not a separator, so no directory
  // called web is needed.
  EXPECT_EQ(runWithEditions("web\\Top.HTML", "top.json"), 0);
  std::vector<std::string> written;
  for (const std::string& entry : platform.files.log)
    if (entry.starts_with("replace")) written.push_back(entry);
  // In the log, "host" marks a path opened as given; the bulletins are looked up in any letter
  // case and lack it.
  const std::vector<std::string> expected{"replace TOP.ANS", "replace TOP.ASC",
                                          "replace host web\\Top.HTML", "replace host top.json"};
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(platform.files.files["web\\Top.HTML"].starts_with("<!DOCTYPE html>"));
  EXPECT_NE(platform.files.files["web\\Top.HTML"].find("<td class=\"name\">Kestrel</td>"),
            std::string::npos);
  EXPECT_NE(platform.files.files["top.json"].find("\"players\": 2"), std::string::npos);
}

TEST_F(BoardRun, AnEditionThatCannotBeMadeEndsTheRunThroughTheTrapBeforeAnyFileIsWritten) {
  EXPECT_EQ(runWithEditions("gone/top.html", "top.json"), 1);
  // Outputs are planned only after the players have been read and ranked, so the progress lines
  // come before the trap.
  EXPECT_EQ(platform.console.text, kProgress + kTrap);
  ASSERT_EQ(platform.console.diagnostics.size(), 1u);
  EXPECT_NE(platform.console.diagnostics[0].find("gone/top.html"), std::string::npos);
  // The bulletins are identified first, then the HTML edition; its failure stops the plan before
  // top.json is looked at.
  EXPECT_EQ(platform.files.log.back(), "identify gone/top.html");
  for (const std::string& entry : outputsTouched()) EXPECT_TRUE(entry.starts_with("identify"));
}

TEST_F(BoardRun, ComspecNamesTheInterpreterAndWithoutItTheListingHelperServes) {
  EXPECT_EQ(run({"COMSPEC=/bin/cmd"}), 0);
  // The second run has an empty environment. Both runs share one fake, so its calls add up: index
  // 0 is the first run and index 1 the second.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(platform.interpreter.calls[0][0], "/bin/cmd");
  EXPECT_EQ(platform.interpreter.calls[1][0], "helper");
  EXPECT_EQ(platform.interpreter.kinds[1], InterpreterProgram::Kind::listingHelper);
}

TEST_F(BoardRun, AFailureRunsTheTrapOnceAndEndsWithStatus1) {
  platform.files.files.erase("CFG.TXT");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(platform.console.text, kTrap);
  EXPECT_EQ(platform.console.pausedFor.count(), 4011);  // 73 ticks of 18.2 Hz
  ASSERT_EQ(platform.console.diagnostics.size(), 1u);
  const std::string& cause = platform.console.diagnostics[0];
  EXPECT_TRUE(
      cause.starts_with("tobulletin: no configuration file cfg.txt in the start directory "))
      << cause;
  EXPECT_TRUE(cause.ends_with(": start in the board's directory, or name it with -C DIR")) << cause;
  // The configuration is read first, so its failure ends the run before the lock is taken or the
  // listing made.
  EXPECT_TRUE(platform.interpreter.calls.empty());
  EXPECT_TRUE(platform.lockedWith.empty());  // where no board is, no lock file is made
}

TEST_F(BoardRun, AFailureInTheRunClearsTheScreenFirstAndRunsTheTrap) {
  // The lock is taken after the configuration is read, so this failure comes from a run already
  // under way.
  platform.services.lockBoard = [] {
    throw RunFailure("cannot enter directory /srv/bbs: No such file");
  };
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(platform.console.cleared);  // the screen is the run's once under way
  EXPECT_EQ(platform.console.text, kTrap);
  EXPECT_EQ(platform.console.diagnostics,
            std::vector<std::string>{"tobulletin: cannot enter directory /srv/bbs: No such file"});
  EXPECT_EQ(platform.console.pausedFor, kTrapPause);
}

TEST_F(BoardRun, TheBoardIsLockedOnceItsConfigurationIsReadAndBeforeItIsListed) {
  EXPECT_EQ(run(), 0);
  // Only the configuration's opening comes before the lock. Had the listing begun first, "remove
  // if present userlist.txt" would be here as well.
  EXPECT_EQ(platform.lockedWith, std::vector<std::string>{"open CFG.TXT"});
}

TEST_F(BoardRun, AFailedBulletinIsDroppedAndAFailureWhileDroppingItIsReportedNotTrapped) {
  // The first run fails only in writing and gives the causes to compare with; the second fails in
  // dropping the bulletin too.
  platform.files.failWrites = true;
  EXPECT_EQ(run(), 1);
  const std::vector<std::string> causesOfTheWrite = platform.console.diagnostics;
  // The console gathers text from run to run, so it is emptied for the second run to be checked
  // alone.
  platform.console.text.clear();
  platform.console.diagnostics.clear();
  platform.files.failDiscards = true;
  EXPECT_EQ(run(), 1);
  // The trap has already ended its line; endRun ends another before its message, which leaves a
  // blank line between them.
  EXPECT_EQ(platform.console.text, std::string(kProgress) + kTrap +
                                       "\r\nThe unfinished bulletin could not be dropped\r\n");
  // The drop's own failure comes after the write's, which stays as it was.
  const std::vector<std::string>& causes = platform.console.diagnostics;
  // The count is settled first because `causes.end() - 1` below needs at least one element.
  ASSERT_EQ(causes.size(), causesOfTheWrite.size() + 1);
  EXPECT_EQ(std::vector<std::string>(causes.begin(), causes.end() - 1), causesOfTheWrite);
  EXPECT_FALSE(platform.files.files.contains("TOP.ANS"));
}

TEST_F(BoardRun, AnEmptyBoardIsReportedOnceItsWorkIsDoneAndAFailureKeepsItsOneCause) {
  // The board counts as empty because its listing names nobody, although both player files are
  // still in users.
  platform.interpreter.onRun = [this] {
    platform.files.files["userlist.txt"] = "File not found\r\n";
  };
  // An empty board earns a warning, not a failure: the status stays 0 and the bulletins are
  // written.
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(platform.console.diagnostics.size(), 1u);
  EXPECT_TRUE(platform.console.diagnostics[0].starts_with(
      "tobulletin: player directory users holds no player file"));
  EXPECT_TRUE(platform.files.files.contains("TOP.ASC"));
  platform.console.diagnostics.clear();
  platform.files.failWrites = true;
  // The board is still empty, but the write failure leaves runSteps before the warning is reached,
  // so one cause is shown.
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(platform.console.diagnostics.size(), 1u);
  EXPECT_NE(platform.console.diagnostics[0].find("cannot write"), std::string::npos);
}

// These have to match the players in makeBoard, since the expected bulletins are made from them.
const std::vector<testing::PlayerData> kPlayers{{"Kestrel", 1234, 12, 250}, {"Mara", -40, 3, 0}};

TEST_F(BoardRun, ACheckThatFindsADirectoryItCannotWriteShowsTheCauseAloneAndStatus1) {
  platform.files.files["CFG.TXT"] = "x\r\nTOP.ANS\r\ntext/TOP.ASC\r\n";
  // The directory exists, so the plan itself holds and only the later test for writing fails. That
  // test comes before the report is printed, which is why the console stays empty.
  platform.files.directories.insert("text");
  platform.files.readOnlyDirectories.insert("text");
  EXPECT_EQ(runIn(RunMode::check), 1);
  EXPECT_EQ(platform.console.text, "");  // no bell, no trap message
  EXPECT_EQ(platform.console.pausedFor.count(), 0);
  const std::vector<std::string> cause{
      "tobulletin: cannot create plain bulletin text/TOP.ASC: cannot write in directory text: "
      "Permission denied"};
  EXPECT_EQ(platform.console.diagnostics, cause);
}

/// What a run of each mode shows and writes after it has read the same board the same way.
struct ModeCase {
  RunMode mode;
  bool clearsTheScreen;
  std::string console;
  // Added to the entries for reading the board to make the whole expected log, so it has to list
  // locks and unlocks as well.
  std::vector<std::string> outputsTouched;
  std::string colourBulletin;  // TOP.ANS afterwards
  bool writesPlainBulletin;
};

TEST_F(BoardRun, EachModeReadsTheBoardAlikeThenDoesItsOwnWorkAndEndsWithStatus0) {
  // The expected text comes from the same writers the run uses, so this test checks where the text
  // goes and not its wording.
  const std::string colour = testing::bulletinOf(writeColourBulletin, kPlayers);
  const std::string plain = testing::bulletinOf(writePlainBulletin, kPlayers);
  PreviewScreen screen;  // the colour bulletin's preview is the screen it draws
  screen.printText(colour);
  // Planning identifies the outputs first, then the two things the run reads: the configuration
  // and the player directory.
  const std::vector<std::string> identified{"identify TOP.ANS", "identify TOP.ASC",
                                            "identify CFG.TXT", "identify users"};
  std::vector<std::string> replaced = identified;
  // The directory is locked once every output is found, and until the last is in place.
  replaced.insert(replaced.end(), {"lock .", "replace TOP.ANS", "replace TOP.ASC", "unlock ."});
  // A check shows the plain bulletin with bare line feeds, while its preview keeps CR LF and only
  // turns the characters into UTF-8. Previews identify no output, so their list is empty.
  const std::vector<ModeCase> cases{
      {RunMode::replace, true, kProgress, replaced, colour, true},
      {RunMode::check, false,
       "colour bulletin TOP.ANS -> TOP.ANS: would be replaced\n"
       "plain bulletin TOP.ASC -> TOP.ASC: would be created\n"
       "\n" +
           std::regex_replace(plain, std::regex("\r\n"), "\n"),
       identified, "old", false},
      {RunMode::previewColour, true, screen.text(), {}, "old", false},
      {RunMode::previewPlain, true, cp437ToUtf8(plain), {}, "old", false},
  };
  // The old listing is removed before a new one is made, and the new one as soon as it has been
  // read.
  const std::vector<std::string> boardRead{"open CFG.TXT",
                                           "remove if present userlist.txt",
                                           "names ahead users",
                                           "open userlist.txt",
                                           "remove userlist.txt",
                                           "cd users",
                                           "open users/KESTREL.DAT",
                                           "open users/MARA.DAT",
                                           "cd start"};
  for (const ModeCase& want : cases) {
    SCOPED_TRACE(static_cast<int>(want.mode));
    // The fakes are assigned in place because the services hold references to them.
    platform.files = {};
    platform.console = {};
    makeBoard();
    // Only the colour bulletin is there beforehand, so the check reports one file to be replaced
    // and one to be created.
    platform.files.files["TOP.ANS"] = "old";
    EXPECT_EQ(runIn(want.mode), 0);
    EXPECT_EQ(platform.console.cleared, want.clearsTheScreen);
    EXPECT_EQ(platform.console.text, want.console);
    EXPECT_TRUE(platform.console.diagnostics.empty());
    std::vector<std::string> log = boardRead;  // the steps in order, and nothing else
    log.insert(log.end(), want.outputsTouched.begin(), want.outputsTouched.end());
    EXPECT_EQ(platform.files.log, log);
    EXPECT_EQ(platform.files.files["TOP.ANS"], want.colourBulletin);
    EXPECT_EQ(platform.files.files.contains("TOP.ASC"), want.writesPlainBulletin);
    EXPECT_FALSE(platform.files.files.contains("userlist.txt"));
  }
}

TEST_F(BoardRun, AQuietPreviewLeavesTheScreenAsItFoundIt) {
  // A preview clears the screen in previewBulletin, not at the start of the run, and `quiet` skips
  // it there.
  EXPECT_EQ(runWith({.quiet = true, .commandTail = " cfg.txt", .mode = RunMode::previewColour}), 0);
  EXPECT_FALSE(platform.console.cleared);
}

}  // namespace
}  // namespace tobulletin
