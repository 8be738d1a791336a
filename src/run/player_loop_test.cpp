/*
 * Runs readPlayers against a fake platform and checks what it leaves in the player table, the top
 * ten, the console and the file log. Tests put files under users, list players with `addPlayer` in
 * the order they are to be read, then call `run`. They cover a full record, a missing file, a
 * failure in mid-list and the limit on files opened ahead.
 */
#include "run/player_loop.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "output/console_channel.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

class PlayerLoop : public ::testing::Test {
 protected:
  PlayerLoop() { platform.files.directories.insert("users"); }

  // Sets only the file stem; the other fields are left for the loop to fill. The first player
  // added is number 1, as the loop counts from 1.
  void addPlayer(const std::string& stem) {
    Player& player = table.players.emplace_back();
    player.fileStem = ShortText<kDosStemWidth>::from(stem);
  }
  void run() { readPlayers(platform.files, table, topTen, console); }

  testing::FakePlatform platform;
  ConsoleChannel console{platform.console};
  PlayerTable table;
  TopTenTable topTen{};
};

TEST_F(PlayerLoop, ReadsTheRecordsRanksAndPrintsTheProgressLineInTheirDirectory) {
  // The name is a two-byte length, low byte first, then its characters. The count 9 is passed
  // because the zero byte would otherwise end the literal early.
  std::string bytes = std::string("\x07\x00KESTREL", 9) + std::string(1000, '\0');
  // Low byte first: 0xd2 + 4 * 256 = 210 + 1024 = 1234.
  bytes.replace(512, 2, "\xd2\x04");  // 1234
  bytes.replace(640, 2, "\x0c\x00", 2);
  bytes.replace(768, 2, "\xfa\x00", 2);
  platform.files.files["users/KESTREL.DAT"] = bytes;
  addPlayer("kestrel");  // the file is named by the stem in capitals
  run();
  const Player& player = table.players[1];
  // The name is padded with spaces to 17 characters.
  EXPECT_EQ(player.displayName.view(), "KESTREL          ");
  EXPECT_EQ(player.experience, 1234);
  EXPECT_EQ(player.level, 12);
  EXPECT_EQ(player.gold, 250);
  EXPECT_EQ(topTen[0].playerIndex, 1u);
  EXPECT_EQ(platform.console.text, "Processing User Number 1 with 1234 experience.\r\n");
  const std::vector<std::string> log{"cd users", "open users/KESTREL.DAT", "cd start"};
  EXPECT_EQ(platform.files.log, log);
}

TEST_F(PlayerLoop, AFileThatHasGoneReadsAsEmptyAndNothingIsCreated) {
  addPlayer("GONE");
  run();
  EXPECT_EQ(table.players[1].displayName.view(), std::string(17, ' '));
  EXPECT_EQ(table.players[1].experience, 0);
  // Index 0 is an empty place: a player with no experience is not ranked.
  EXPECT_EQ(topTen[0].playerIndex, 0u);
  EXPECT_TRUE(platform.files.files.empty());
  EXPECT_EQ(platform.console.text, "Processing User Number 1 with 0 experience.\r\n");
}

TEST_F(PlayerLoop, ADirectoryOrABadNameLengthFailsBeforeItsProgressLine) {
  platform.files.files["users/GOOD.DAT"] = "";
  platform.files.directories.insert("users/X.DAT");
  // A name length of 127 is far more than the 17 characters the name has room for.
  platform.files.files["users/LONG.DAT"] = std::string("\x7f\x00", 2);
  for (const std::string bad : {"X", "LONG"}) {
    SCOPED_TRACE(bad);
    platform.files.returnToStart();  // where the failure before left the run
    platform.console.text.clear();
    table = {};
    addPlayer("GOOD");
    addPlayer(bad);
    addPlayer("GOOD");
    EXPECT_THROW(run(), RunFailure);
    EXPECT_EQ(platform.console.text, "Processing User Number 1 with 0 experience.\r\n");
    // The read-ahead is a local of readPlayers, so the exception closes its files on the way out.
    EXPECT_EQ(platform.files.positionedOpen, 0u);  // the files opened ahead are closed
  }
}

TEST_F(PlayerLoop, AColdBoardIsFetchedAheadWithinTheOpenFilesThatTheRunCanSpare) {
  std::vector<std::string> fetched;
  for (const std::string stem : {"P1", "P2", "P3", "P4", "P5"}) {
    platform.files.files["users/" + stem + ".DAT"] = "";
    addPlayer(stem);
    platform.files.notInMemory.insert("users/" + stem + ".DAT");
    // The range ends at 770, just past the two gold bytes at 768.
    fetched.push_back("users/" + stem + ".DAT 0 770");
  }
  // The loop takes the smaller of 128 and this, so two files at most are open for five players.
  platform.files.spareOpenFiles(2);
  run();
  EXPECT_EQ(platform.files.mostPositionedOpen, 2u);  // a file goes at its turn, before the next
  EXPECT_EQ(platform.files.fetchedAhead, fetched);
}

}  // namespace
}  // namespace tobulletin
