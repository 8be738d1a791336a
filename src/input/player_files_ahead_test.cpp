#include "input/player_files_ahead.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "support/boards.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

class FilesAhead : public ::testing::Test {
 protected:
  /// A board of `players` named P1 to Pn, each file holding a player of that name.
  void makeBoard(std::size_t players) {
    files = {};
    table = {};
    for (std::size_t n = 1; n <= players; ++n) {
      const std::string stem = "P" + std::to_string(n);
      table.players.emplace_back().fileStem = ShortText<kDosStemWidth>::from(stem);
      files.files[stem + ".DAT"] = testing::playerFile({stem, 1, 1, 1});
    }
  }
  /// Each player's name as read in turn, blank for a file that had gone.
  std::vector<std::string> readInTurn(PlayerFilesAhead& ahead) {
    std::vector<std::string> names;
    for (std::size_t n = 1; n <= table.playerCount(); ++n) {
      ahead.readNext();
      const std::string_view name = table.players[n].displayName.view();
      names.emplace_back(name.substr(0, name.find(' ')));
    }
    return names;
  }
  /// "P<n>.DAT 0 770" for each n from `first` to `last`, as fetchedAhead notes them.
  static std::vector<std::string> fetchesOf(std::size_t first, std::size_t last) {
    std::vector<std::string> fetches;
    for (std::size_t n = first; n <= last; ++n)
      fetches.push_back("P" + std::to_string(n) + ".DAT 0 770");
    return fetches;
  }

  testing::FakeFileSystem files;
  PlayerTable table;
};

TEST_F(FilesAhead, EveryWindowReadsTheRecordsInListingOrderAndHoldsNoMoreThanItsWindow) {
  for (const std::size_t players : {0u, 1u, 3u}) {
    for (const std::size_t window : {0u, 1u, 2u, 3u, 300u}) {
      SCOPED_TRACE(std::to_string(players) + " players, window " + std::to_string(window));
      makeBoard(players);
      std::vector<std::string> names, opened;
      for (std::size_t n = 1; n <= players; ++n) {
        names.push_back("P" + std::to_string(n));
        opened.push_back("open P" + std::to_string(n) + ".DAT");
      }
      {
        PlayerFilesAhead ahead(files, table, window);
        // Before the first turn the window's files are opened, as far as the board reaches.
        EXPECT_EQ(files.log.size(), std::min(window, players));
        EXPECT_EQ(readInTurn(ahead), names);
        EXPECT_EQ(files.log, opened);
        EXPECT_TRUE(files.fetchedAhead.empty());  // every record was in memory
        // A record in memory is read at its open, and its file closed at once.
        EXPECT_EQ(files.mostPositionedOpen, std::min<std::size_t>(players, 1));
      }
      EXPECT_EQ(files.positionedOpen, 0u);
    }
  }
}

TEST_F(FilesAhead, ARecordNotInMemoryAtItsOpenIsFetchedThenAndNoOtherIs) {
  const struct {
    const char* name;
    std::size_t players;
    std::vector<std::size_t> cold;  // not in memory until fetched
    std::size_t window;
    std::vector<std::string> fetched;
  } cases[] = {
      {"a cold board", 5, {1, 2, 3, 4, 5}, 2, fetchesOf(1, 5)},
      {"a cold board in one window", 5, {1, 2, 3, 4, 5}, 300, fetchesOf(1, 5)},
      {"cold from the third", 5, {3, 4, 5}, 2, fetchesOf(3, 5)},
      {"only the last cold", 5, {5}, 2, fetchesOf(5, 5)},
      {"two cold records far apart", 20, {1, 15}, 2, {"P1.DAT 0 770", "P15.DAT 0 770"}},
      // Opened at its turn, a record is read at once: there is nothing to fetch it ahead of.
      {"a cold board without a window", 5, {1, 2, 3, 4, 5}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeBoard(c.players);
    for (const std::size_t n : c.cold) files.notInMemory.insert("P" + std::to_string(n) + ".DAT");
    PlayerFilesAhead ahead(files, table, c.window);
    std::vector<std::string> names;
    for (std::size_t n = 1; n <= c.players; ++n) names.push_back("P" + std::to_string(n));
    EXPECT_EQ(readInTurn(ahead), names);
    EXPECT_EQ(files.fetchedAhead, c.fetched);
  }
}

TEST_F(FilesAhead, AFileReadsAsItWasAtItsOpenWhateverBecomesOfItBeforeItsTurn) {
  makeBoard(3);
  files.files.erase("P3.DAT");  // gone at its open: stays gone, though made again
  PlayerFilesAhead ahead(files, table, 3);
  files.files.erase("P1.DAT");
  files.files["P2.DAT"] = testing::playerFile({"changed", 1, 1, 1});
  files.files["P3.DAT"] = testing::playerFile({"new", 1, 1, 1});
  const std::vector<std::string> asOpened{"P1", "P2", ""};
  EXPECT_EQ(readInTurn(ahead), asOpened);
}

TEST_F(FilesAhead, AFailureFoundAheadIsThrownAtItsOwnTurn) {
  std::string overlongName(RecordPrefix::kLength, '\0');
  overlongName[0] = static_cast<char>(200);  // a name length past the record's 126 bytes
  const struct {
    const char* name;
    bool directory;  // the fake fails its open, as a device might
    bool cold;       // its record is read at its turn, not at its open
    std::string content;
    const char* cause;
  } cases[] = {
      {"at the open", true, false, "", "cannot read player file P3.DAT: Is a directory"},
      // A file opened that breaks the record layout is the one to leave out, and the cause says so.
      {"at the read that follows it", false, false, overlongName,
       "name length 200 does not fit a record in player file P3.DAT; move it out of users, or "
       "give --exclude=P3"},
      {"at the read at its turn", false, true, overlongName,
       "name length 200 does not fit a record in player file P3.DAT; move it out of users, or "
       "give --exclude=P3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeBoard(4);
    files.files.erase("P3.DAT");
    if (c.directory) {
      files.directories.insert("P3.DAT");
    } else {
      files.files["P3.DAT"] = c.content;
    }
    if (c.cold) files.notInMemory.insert("P3.DAT");
    PlayerFilesAhead ahead(files, table, 4);
    ahead.readNext();
    ahead.readNext();
    EXPECT_EQ(table.players[2].displayName.view().substr(0, 2), "P2");
    try {
      ahead.readNext();
      ADD_FAILURE() << "player 3's failure was not thrown";
    } catch (const RunFailure& failure) {
      EXPECT_STREQ(failure.what(), c.cause);
    }
    // Player 4's was read at its open, and closed; a cold player 3's goes with the window.
    EXPECT_EQ(files.positionedOpen, c.cold ? 1u : 0u);
  }
}

TEST_F(FilesAhead, AWindowLeftMidwayClosesEveryFileItHeld) {
  makeBoard(5);
  for (const char* cold : {"P1.DAT", "P2.DAT", "P3.DAT", "P4.DAT", "P5.DAT"})
    files.notInMemory.insert(cold);
  {
    PlayerFilesAhead ahead(files, table, 3);
    ahead.readNext();
    EXPECT_EQ(files.positionedOpen, 3u);  // P2 to P4, each to be read at its turn
  }
  EXPECT_EQ(files.positionedOpen, 0u);
}

}  // namespace
}  // namespace tobulletin
