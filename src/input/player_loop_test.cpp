/*
 * Checks what one call of processPlayer leaves in the table, the top ten and the console text.
 * Each test puts its files into the fake file system or leaves them out, adds players to the table
 * and processes them by index. The table starts with the empty player, so the first one added is
 * number 1.
 */
#include "input/player_loop.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "output/console_channel.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

class PlayerLoop : public ::testing::Test {
 protected:
  PlayerLoop() { platform.files.directories.insert("users"); }

  void addPlayer(const std::string& stem) {
    Player& player = table.players.emplace_back();
    player.fileStem = ShortText<kStemWidth>::from(stem);
  }

  testing::FakePlatform platform;
  ConsoleChannel console{platform.console};
  PlayerTable table;
  TopTenTable topTen{};
};

TEST_F(PlayerLoop, ReadsTheRecordsRanksAndPrintsTheProgressLine) {
  std::string bytes = std::string("\x07\x00KESTREL", 9) + std::string(1000, '\0');
  bytes.replace(512, 2, "\xd2\x04");  // 1234
  // The count of 2 keeps the zero byte; as a C string the literal would end after 0x0c and shorten
  // the file by one byte.
  bytes.replace(640, 2, "\x0c\x00", 2);
  bytes.replace(768, 2, "\xfa\x00", 2);
  platform.files.files["KESTREL.DAT"] = bytes;
  addPlayer("kestrel");  // the file is named by the stem in capitals
  processPlayer(1, platform.files, table, topTen, console);
  const Player& player = table.players[1];
  EXPECT_EQ(player.displayName.view(), "KESTREL          ");
  EXPECT_EQ(player.experience, 1234);
  EXPECT_EQ(player.level, 12);
  EXPECT_EQ(player.gold, 250);
  EXPECT_EQ(topTen[0].playerIndex, 1u);
  EXPECT_EQ(platform.console.text, "Processing User Number 1 with 1234 experience.\r\n");
}

TEST_F(PlayerLoop, AFileThatHasGoneReadsAsEmptyAndNothingIsCreated) {
  addPlayer("GONE");
  processPlayer(1, platform.files, table, topTen, console);
  EXPECT_EQ(table.players[1].displayName.view(), std::string(17, ' '));
  EXPECT_EQ(table.players[1].experience, 0);
  // Index 0 is the empty player, so the first rank is still unfilled.
  EXPECT_EQ(topTen[0].playerIndex, 0u);
  EXPECT_TRUE(platform.files.files.empty());
  EXPECT_EQ(platform.console.text, "Processing User Number 1 with 0 experience.\r\n");
}

TEST_F(PlayerLoop, ADirectoryOrABadNameLengthFailsBeforeTheProgressLine) {
  platform.files.directories.insert("X.DAT");
  // The two bytes make a length of 127, one more than the 126 that fit behind the length word of a
  // 128-byte record.
  platform.files.files["LONG.DAT"] = std::string("\x7f\x00", 2);
  addPlayer("X");
  addPlayer("LONG");
  EXPECT_THROW(processPlayer(1, platform.files, table, topTen, console), RunFailure);
  EXPECT_THROW(processPlayer(2, platform.files, table, topTen, console), RunFailure);
  EXPECT_EQ(platform.console.text, "");
}

}  // namespace
}  // namespace tobulletin
