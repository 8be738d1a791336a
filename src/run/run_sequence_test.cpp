#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <regex>

#include "output/colour_bulletin.h"
#include "output/cp437.h"
#include "output/plain_bulletin.h"
#include "output/preview_screen.h"
#include "support/boards.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

const std::string kTrap =
    "\a\aEither the config file was not found or it is not set up properly! Fix it!\r\n";

/// A board of two players, listed by the stand-in interpreter.
class BoardRun : public ::testing::Test {
 protected:
  BoardRun() {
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
  /// The log's entries that write or would write a file.
  std::vector<std::string> outputsTouched() const {
    std::vector<std::string> touched;
    for (const std::string& entry : platform.files.log)
      if (entry.starts_with("replace") || entry.starts_with("identify")) touched.push_back(entry);
    return touched;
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

TEST_F(BoardRun, AGoodRunTakesItsStepsInOrderAndEndsWithStatus0) {
  EXPECT_EQ(run({"COMSPEC=/bin/cmd"}), 0);
  EXPECT_TRUE(platform.console.cleared);
  EXPECT_EQ(platform.console.text, kProgress);
  EXPECT_TRUE(platform.console.diagnostics.empty());
  EXPECT_EQ(platform.interpreter.calls[0][0], "/bin/cmd");
  const std::vector<std::string> log{"open CFG.TXT",
                                     "remove if present userlist.txt",
                                     "open userlist.txt",
                                     "remove userlist.txt",
                                     "cd users",
                                     "open users/KESTREL.DAT",
                                     "open users/MARA.DAT",
                                     "cd start",
                                     "identify TOP.ANS",
                                     "identify TOP.ASC",
                                     "identify CFG.TXT",
                                     "identify users",
                                     "replace TOP.ANS",
                                     "replace TOP.ASC"};
  EXPECT_EQ(platform.files.log, log);
  EXPECT_TRUE(platform.files.files.contains("TOP.ANS"));
  EXPECT_TRUE(platform.files.files.contains("TOP.ASC"));
}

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
  ASSERT_EQ(platform.console.diagnostics.size(), 1u);
  EXPECT_NE(platform.console.diagnostics[0].find("gone/top.html"), std::string::npos);
  EXPECT_EQ(platform.files.log.back(), "identify gone/top.html");
  for (const std::string& entry : outputsTouched()) EXPECT_TRUE(entry.starts_with("identify"));
}

TEST_F(BoardRun, WithoutComspecTheListingHelperServes) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(platform.interpreter.calls[0][0], "helper");
  EXPECT_EQ(platform.interpreter.kinds[0], InterpreterProgram::Kind::listingHelper);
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
  EXPECT_TRUE(platform.interpreter.calls.empty());
  EXPECT_TRUE(platform.lockedWith.empty());  // where no board is, no lock file is made
}

TEST_F(BoardRun, TheBoardIsLockedOnceItsConfigurationIsReadAndBeforeItIsListed) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(platform.lockedWith, std::vector<std::string>{"open CFG.TXT"});
}

TEST_F(BoardRun, AFailedBulletinIsDroppedAndAFailureWhileDroppingItIsReportedNotTrapped) {
  platform.files.failWrites = true;
  EXPECT_EQ(run(), 1);
  const std::vector<std::string> causesOfTheWrite = platform.console.diagnostics;
  platform.console.text.clear();
  platform.console.diagnostics.clear();
  platform.files.failDiscards = true;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(platform.console.text, std::string(kProgress) + kTrap +
                                       "\r\nThe unfinished bulletin could not be dropped\r\n");
  // The drop's own failure comes after the write's, which stays as it was.
  const std::vector<std::string>& causes = platform.console.diagnostics;
  ASSERT_EQ(causes.size(), causesOfTheWrite.size() + 1);
  EXPECT_EQ(std::vector<std::string>(causes.begin(), causes.end() - 1), causesOfTheWrite);
  EXPECT_FALSE(platform.files.files.contains("TOP.ANS"));
}

const std::vector<testing::PlayerData> kPlayers{{"Kestrel", 1234, 12, 250}, {"Mara", -40, 3, 0}};

TEST_F(BoardRun, ACheckNamesEachFileItWouldWriteThenTheTopTenAndWritesNone) {
  platform.files.files["TOP.ANS"] = "old";
  EXPECT_EQ(runIn(RunMode::check), 0);
  EXPECT_FALSE(platform.console.cleared);
  EXPECT_EQ(platform.console.text,
            "colour bulletin TOP.ANS -> TOP.ANS: would be replaced\n"
            "plain bulletin TOP.ASC -> TOP.ASC: would be created\n"
            "\n" +
                std::regex_replace(testing::bulletinOf(writePlainBulletin, kPlayers),
                                   std::regex("\r\n"), "\n"));
  EXPECT_TRUE(platform.console.diagnostics.empty());
  EXPECT_EQ(platform.files.files["TOP.ANS"], "old");
  EXPECT_FALSE(platform.files.files.contains("TOP.ASC"));
  EXPECT_FALSE(platform.files.files.contains("userlist.txt"));
  for (const std::string& entry : outputsTouched()) EXPECT_TRUE(entry.starts_with("identify"));
}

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

TEST_F(BoardRun, APreviewShowsTheChosenBulletinInUtf8AndFindsNoFile) {
  for (const auto& [mode, writer] : {std::pair{RunMode::previewColour, &writeColourBulletin},
                                     std::pair{RunMode::previewPlain, &writePlainBulletin}}) {
    platform.console.text.clear();
    platform.files.log.clear();
    platform.console.cleared = false;
    EXPECT_EQ(runIn(mode), 0);
    const std::string bulletin = testing::bulletinOf(writer, kPlayers);
    if (mode == RunMode::previewPlain) {
      EXPECT_EQ(platform.console.text, cp437ToUtf8(bulletin));
    } else {
      PreviewScreen screen;
      screen.printText(bulletin);
      EXPECT_EQ(platform.console.text, screen.text());
    }
    EXPECT_TRUE(outputsTouched().empty());
    EXPECT_TRUE(platform.console.cleared);
  }
  // A quiet preview leaves the screen as it found it, as every quiet run does.
  platform.console.cleared = false;
  EXPECT_EQ(runSequence({.quiet = true, .commandTail = " cfg.txt", .mode = RunMode::previewColour},
                        {{}, "helper"}, platform.services),
            0);
  EXPECT_FALSE(platform.console.cleared);
}

}  // namespace
}  // namespace tobulletin
