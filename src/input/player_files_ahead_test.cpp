#include "input/player_files_ahead.h"

#include <gtest/gtest.h>

#include "platform/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

class FilesAhead : public ::testing::Test {
 protected:
  /// A board of `players` named P1 to Pn, each file holding its own name.
  void makeBoard(std::size_t players) {
    for (std::size_t n = 1; n <= players; ++n) {
      const std::string stem = "P" + std::to_string(n);
      table.players.emplace_back().fileStem = ShortText<kStemWidth>::from(stem);
      files.files[stem + ".DAT"] = stem;
    }
  }
  /// The content of each file that next() hands out in turn, "-" for none.
  std::vector<std::string> readInTurn(PlayerFilesAhead& ahead) {
    std::vector<std::string> read;
    for (std::size_t n = 1; n <= table.playerCount(); ++n) {
      const std::unique_ptr<PositionedFile> file = ahead.next();
      char bytes[8] = {};
      read.emplace_back(file ? std::string(bytes, file->readAt(0, bytes, sizeof bytes)) : "-");
    }
    return read;
  }

  testing::FakeFileSystem files;
  PlayerTable table;
};

TEST_F(FilesAhead, EveryWindowHandsOutTheFilesInListingOrderAndHoldsNoMoreThanItsWindow) {
  for (const std::size_t players : {0u, 1u, 3u}) {
    for (const std::size_t window : {0u, 1u, 2u, 3u, 300u}) {
      SCOPED_TRACE(std::to_string(players) + " players, window " + std::to_string(window));
      files = {};
      table = {};
      makeBoard(players);
      std::vector<std::string> expected, opened, fetched;
      for (std::size_t n = 1; n <= players; ++n) {
        const std::string name = "P" + std::to_string(n);
        expected.push_back(name);
        opened.push_back("open " + name + ".DAT");
        if (window > 0) fetched.push_back(name + ".DAT 0 770");
      }
      {
        PlayerFilesAhead ahead(files, table, window);
        // Before the first turn the window is open, as far as the board reaches.
        EXPECT_EQ(files.log.size(), std::min(window, players));
        EXPECT_EQ(readInTurn(ahead), expected);
        EXPECT_EQ(files.log, opened);
        EXPECT_EQ(files.fetchedAhead, fetched);
        // The window, and the file at its turn while the next is opened.
        EXPECT_LE(files.mostPositionedOpen, std::max<std::size_t>(window, 1) + 1);
      }
      EXPECT_EQ(files.positionedOpen, 0u);
    }
  }
}

TEST_F(FilesAhead, AFileReadsAsItWasAtItsOpenWhateverBecomesOfItBeforeItsTurn) {
  makeBoard(3);
  files.files.erase("P3.DAT");  // gone at its open: stays gone, though made again
  PlayerFilesAhead ahead(files, table, 3);
  files.files.erase("P1.DAT");
  files.files["P2.DAT"] = "changed";
  files.files["P3.DAT"] = "new";
  const std::vector<std::string> asOpened{"P1", "P2", "-"};
  EXPECT_EQ(readInTurn(ahead), asOpened);
}

TEST_F(FilesAhead, AFailureFoundAheadIsThrownAtItsOwnTurnAndTheWindowClosesBehindIt) {
  makeBoard(4);
  files.files.erase("P3.DAT");
  files.directories.insert("P3.DAT");  // the fake fails its open, as a device might
  PlayerFilesAhead ahead(files, table, 4);
  EXPECT_NE(ahead.next(), nullptr);
  EXPECT_NE(ahead.next(), nullptr);
  try {
    ahead.next();
    FAIL() << "player 3's failure was not thrown";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(), "cannot read player file P3.DAT: Is a directory");
  }
  EXPECT_EQ(files.positionedOpen, 1u);  // player 4's, until the window goes
}

TEST_F(FilesAhead, AWindowLeftMidwayClosesEveryFileItHeld) {
  makeBoard(5);
  {
    PlayerFilesAhead ahead(files, table, 3);
    const std::unique_ptr<PositionedFile> first = ahead.next();
    EXPECT_EQ(files.positionedOpen, 4u);
  }
  EXPECT_EQ(files.positionedOpen, 0u);
}

}  // namespace
}  // namespace tobulletin
