#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "output/colour_bulletin.h"
#include "output/cp437.h"
#include "output/plain_bulletin.h"
#include "support/boards.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

const std::string kTrap =
    "\a\aEither the config file was not found or it is not set up properly! Fix it!\r\n";

/// A board of two players, listed by the stand-in interpreter.
class BoardRun : public ::testing::Test {
 protected:
  BoardRun() { makeBoard(); }
  void makeBoard() {
    platform.files.files["CFG.TXT"] = "x\r\nTOP.ANS\r\nTOP.ASC\r\n";
    platform.files.directories.insert("users");
    platform.files.files["users/KESTREL.DAT"] = testing::playerFile({"Kestrel", 1234, 12, 250});
    platform.files.files["users/MARA.DAT"] = testing::playerFile({"Mara", -40, 3, 0});
    platform.interpreter.onRun = [this] {
      platform.files.files["userlist.txt"] =
          "KESTREL  DAT           896 12-22-26  12:41p\r\n"
          "MARA     DAT           896 12-22-26  12:41p\r\n";
    };
  }
  int run(std::vector<std::string> environment = {}) {
    return runSequence({.commandTail = " cfg.txt"}, {std::move(environment), "helper"},
                       platform.services);
  }
  int runIn(RunMode mode) {
    return runSequence({.commandTail = " cfg.txt", .mode = mode}, {{}, "helper"},
                       platform.services);
  }
  int runWithEditions(const std::string& htmlPath, const std::string& jsonPath) {
    return runSequence({.htmlPath = htmlPath, .jsonPath = jsonPath, .commandTail = " cfg.txt"},
                       {{}, "helper"}, platform.services);
  }

  testing::FakePlatform platform;
};

const char* const kProgress =
    "Processing User Number 1 with 1234 experience.\r\n"
    "Processing User Number 2 with-40 experience.\r\n";

TEST_F(BoardRun, TheEditionsFollowThePlainBulletinAtTheirPathsAsGiven) {
  EXPECT_EQ(runWithEditions("web\\Top.HTML", "top.json"), 0);
  const std::vector<std::string> written(platform.files.log.end() - 4, platform.files.log.end());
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
  EXPECT_EQ(platform.console.text, kProgress + kTrap);
  const std::vector<std::string> cause{
      "tobulletin: cannot create web edition gone/top.html: No such file or directory"};
  EXPECT_EQ(platform.console.diagnostics, cause);
  EXPECT_EQ(platform.files.log.back(), "identify gone/top.html");
  EXPECT_FALSE(platform.files.files.contains("TOP.ANS"));
}

TEST_F(BoardRun, ComspecNamesTheInterpreterAndWithoutItTheListingHelperServes) {
  EXPECT_EQ(run({"COMSPEC=/bin/cmd"}), 0);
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
  const std::vector<std::string> cause{
      "tobulletin: cannot open configuration file cfg.txt: No such file or directory"};
  EXPECT_EQ(platform.console.diagnostics, cause);
  EXPECT_TRUE(platform.interpreter.calls.empty());
}

TEST_F(BoardRun, AFailedBulletinIsDroppedAndAFailureWhileDroppingItIsReportedNotTrapped) {
  platform.files.failWrites = true;
  platform.files.failDiscards = true;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(platform.console.text,
            std::string(kProgress) + kTrap + "\r\nFailure in endRun while closing a bulletin\r\n");
  ASSERT_EQ(platform.console.diagnostics.size(), 2u);
  EXPECT_EQ(platform.console.diagnostics[1],
            "tobulletin: cannot remove a temporary file: Input/output error");
  EXPECT_FALSE(platform.files.files.contains("TOP.ANS"));
}

const std::vector<testing::PlayerData> kPlayers{{"Kestrel", 1234, 12, 250}, {"Mara", -40, 3, 0}};

TEST_F(BoardRun, ACheckThatFindsADirectoryItCannotWriteShowsTheCauseAloneAndStatus1) {
  platform.files.files["CFG.TXT"] = "x\r\nTOP.ANS\r\ntext/TOP.ASC\r\n";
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
  std::vector<std::string> outputsTouched;
  std::string colourBulletin;  // TOP.ANS afterwards
  bool writesPlainBulletin;
};

TEST_F(BoardRun, EachModeReadsTheBoardAlikeThenDoesItsOwnWorkAndEndsWithStatus0) {
  const std::string colour = testing::bulletinOf(writeColourBulletin, kPlayers);
  const std::string plain = testing::bulletinOf(writePlainBulletin, kPlayers);
  const std::vector<std::string> identified{"identify TOP.ANS", "identify TOP.ASC",
                                            "identify CFG.TXT", "identify users"};
  std::vector<std::string> replaced = identified;
  replaced.insert(replaced.end(), {"replace TOP.ANS", "replace TOP.ASC"});
  const std::vector<ModeCase> cases{
      {RunMode::replace, true, kProgress, replaced, colour, true},
      {RunMode::check, false,
       "colour bulletin TOP.ANS -> TOP.ANS: would be replaced\r\n"
       "plain bulletin TOP.ASC -> TOP.ASC: would be created\r\n"
       "\r\n" +
           plain,
       identified, "old", false},
      {RunMode::previewColour, false, cp437ToUtf8(colour), {}, "old", false},
      {RunMode::previewPlain, false, cp437ToUtf8(plain), {}, "old", false},
  };
  const std::vector<std::string> boardRead{"open CFG.TXT",
                                           "remove if present userlist.txt",
                                           "open userlist.txt",
                                           "remove userlist.txt",
                                           "cd users",
                                           "open users/KESTREL.DAT",
                                           "open users/MARA.DAT",
                                           "cd start"};
  for (const ModeCase& want : cases) {
    SCOPED_TRACE(static_cast<int>(want.mode));
    platform.files = {};
    platform.console = {};
    makeBoard();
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

}  // namespace
}  // namespace tobulletin
