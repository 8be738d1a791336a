// Finding, reading and ranking the players, as a run on a real board does it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

const std::string kConfiguration = "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n";

/// A board whose command interpreter, named by COMSPEC, writes `listing` as the listing.
class ListedBoard {
 public:
  explicit ListedBoard(const std::string& listing)
      : interpreter(board.writeListingInterpreter(listing)) {
    board.write("bulletin.cfg", kConfiguration);
  }
  ProgramResult run() const {
    return board.run(
        TOBULLETIN_PROGRAM,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", interpreter}}});
  }
  /// Every file of the player directory with its bytes.
  std::map<std::string, std::string> players() const {
    std::map<std::string, std::string> files;
    for (const auto& [path, bytes] : board.snapshot())
      if (path.starts_with("users")) files[path] = bytes;
    return files;
  }

  Board board;
  std::string interpreter;
};

TEST(PlayerRun, PrintsOneProgressLinePerPlayerInListingOrder) {
  ListedBoard listed(" Directory of users\r\n\r\n" + listingEntry("KESTREL") +
                     listingEntry("MARA") + listingEntry("ASH") +
                     "        3 file(s)          3,072 bytes\r\n");
  listed.board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  listed.board.write("users/mara.dat", playerFile({"Mara Quill", -40, 3, 0}));
  listed.board.write("users/Ash.Dat", playerFile({"Ash", 0, 1, 1}));
  const auto before = listed.players();
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out,
            "Processing User Number 1 with 1234 experience.\r\n"
            "Processing User Number 2 with-40 experience.\r\n"
            "Processing User Number 3 with 0 experience.\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(listed.board.exists("userlist.txt"));
  EXPECT_EQ(listed.players(), before);
}

TEST(PlayerRun, APlayerWhoseFileHasGoneReadsAsEmptyAndNothingIsCreated) {
  ListedBoard listed(listingEntry("GONE") + listingEntry("HERE"));
  listed.board.write("users/HERE.DAT", playerFile({"Here", 7, 1, 1}));
  const auto before = listed.players();
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out,
            "Processing User Number 1 with 0 experience.\r\n"
            "Processing User Number 2 with 7 experience.\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(listed.players(), before);
}

TEST(PlayerRun, ADirectoryNamedLikeAPlayerFileEndsTheRunBeforeItsProgressLine) {
  ListedBoard listed(listingEntry("FIRST") + listingEntry("X") + listingEntry("LAST"));
  listed.board.write("users/FIRST.DAT", playerFile({"First", 5, 1, 1}));
  listed.board.write("users/LAST.DAT", playerFile({"Last", 5, 1, 1}));
  std::filesystem::create_directory(listed.board.root() / "users/X.DAT");
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out, "Processing User Number 1 with 5 experience.\r\n" + kTrapOutput);
  EXPECT_EQ(result.err, "tobulletin: cannot read player file users/X.DAT: Is a directory\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(listed.board.exists("TOPTEN.ANS"));
  EXPECT_FALSE(listed.board.exists("TOPTEN.ASC"));
}

TEST(PlayerRun, AMissingPlayerDirectoryEndsTheRunAfterTheListingIsDeleted) {
  ListedBoard listed("File not found\r\n");
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.err, "tobulletin: cannot enter directory users in " +
                            std::filesystem::canonical(listed.board.root()).string() +
                            ": No such file or directory; a run starts in the game's directory, "
                            "or in the one named with -C\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(listed.board.exists("userlist.txt"));
}

TEST(PlayerRun, AnInterpreterThatCannotBeStartedEndsTheRun) {
  Board board;
  board.write("bulletin.cfg", kConfiguration);
  const ProgramResult result = board.run(
      TOBULLETIN_PROGRAM,
      {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", "/no/such"}}});
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: cannot start command interpreter named by COMSPEC \"/no/such\": No such "
            "file or directory; without COMSPEC, the run uses its own listing helper\n");
  EXPECT_EQ(result.status, 1);
}

TEST(PlayerRun, APlayerFileMadeWhileTheListingIsMadeCountsAsMuchAsOneMadeBefore) {
  // The run reads the player directory's names while its interpreter runs; this interpreter
  // waits for that, then makes a file in small letters there, or the twin of one in capitals.
  const struct {
    std::string made;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"mara.dat",
       "Processing User Number 1 with 1234 experience.\r\n"
       "Processing User Number 2 with 7 experience.\r\n",
       "", 0},
      {"kestrel.dat", kTrapOutput,
       "tobulletin: cannot open player file users/KESTREL.DAT: KESTREL.DAT and kestrel.dat in "
       "<board>/users both match that name in letter case, and the run cannot tell which is "
       "meant: rename or remove all but one\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    Board board;
    board.write("bulletin.cfg", kConfiguration);
    board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
    board.write("tools/made.dat", playerFile({"Mara", 7, 1, 1}));
    board.write("tools/listing.txt", " Directory of users\r\n\r\n" + listingEntry("KESTREL") +
                                         listingEntry("MARA") +
                                         "        2 file(s)          2,048 bytes\r\n");
    const std::string interpreter =
        board.writeScript("late.sh", "sleep 0.3\ncp tools/made.dat users/" + c.made +
                                         "\ncat tools/listing.txt >userlist.txt\n");
    const ProgramResult result = board.run(
        TOBULLETIN_PROGRAM,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", interpreter}}});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, board.withRoot(c.err));
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(PlayerRun, TheListingHelperListsUpperAndLowerCaseFiles) {
  Board board;
  board.write("Bulletin.Cfg", kConfiguration);
  board.write("users/zed.dat", playerFile({"Zed", 30, 1, 1}));
  board.write("users/ALBA.DAT", playerFile({"Alba", 10, 2, 2}));
  board.write("users/Milo.dat", playerFile({"Milo", 20, 3, 3}));
  board.write("users/notes.txt", "not a player");
  const auto before = board.snapshot();
  const ProgramResult result =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"bulletin.cfg"}, .input = "k"});
  EXPECT_EQ(result.out,
            "Processing User Number 1 with 10 experience.\r\n"
            "Processing User Number 2 with 20 experience.\r\n"
            "Processing User Number 3 with 30 experience.\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  auto after = board.snapshot();
  EXPECT_EQ(after.erase("TOPTEN.ANS") + after.erase("TOPTEN.ASC"), 2u);
  EXPECT_EQ(after, before);
}

TEST(PlayerRun, TheBoardsPathNeverChangesThePlayersOrTheirRanks) {
  // The helper's heading names the board's path. A comma there once started a field of its own
  // (here a phantom player), and a comma and a quote swallowed the whole listing.
  Board board;
  const auto runIn = [&](const std::string& directory) {
    board.write(directory + "/bulletin.cfg", kConfiguration);
    board.write(directory + "/users/BRAN.DAT", playerFile({"Bran", 10, 1, 1}));
    board.write(directory + "/users/ALBA.DAT", playerFile({"Alba", 10, 2, 2}));
    const ProgramResult result =
        board.run("/bin/sh", {.arguments = {"-c", "cd \"$1\" && exec \"$0\" bulletin.cfg",
                                            TOBULLETIN_PROGRAM, directory},
                              .input = "k"});
    return std::vector<std::string>{result.out, result.err, std::to_string(result.status),
                                    board.read(directory + "/TOPTEN.ASC")};
  };
  const auto expected = runIn("bbs");
  EXPECT_EQ(expected[0],
            "Processing User Number 1 with 10 experience.\r\n"
            "Processing User Number 2 with 10 experience.\r\n");
  EXPECT_EQ(runIn("bbs,PHANTOM  DAT"), expected);
  EXPECT_EQ(runIn("bbs,\"node 2"), expected);
}

TEST(PlayerRun, AnExcludedPlayerIsReadAndShownButTakesNoRank) {
  ListedBoard listed(listingEntry("KESTREL") + listingEntry("TESTCHAR") + listingEntry("MARA"));
  listed.board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  listed.board.write("users/TESTCHAR.DAT", playerFile({"Sysop's test", 9999, 99, 1}));
  listed.board.write("users/MARA.DAT", playerFile({"Mara Quill", 900, 3, 0}));
  const auto runWith = [&](std::vector<std::string> options) {
    options.insert(options.end(), {"--json=top.json", "bulletin.cfg"});
    return listed.board.run(
        TOBULLETIN_PROGRAM,
        {.arguments = options, .input = "k", .environment = {{"COMSPEC", listed.interpreter}}});
  };
  const std::string progress =
      "Processing User Number 1 with 1234 experience.\r\n"
      "Processing User Number 2 with 9999 experience.\r\n"
      "Processing User Number 3 with 900 experience.\r\n";

  // A valid name that matches no player changes nothing: the player may have been deleted.
  ASSERT_EQ(runWith({"--exclude=DELETED"}).out, progress);
  const std::string withAll = listed.board.read("TOPTEN.ASC");
  EXPECT_EQ(nlohmann::json::parse(listed.board.read("top.json"))["ranked"], 3);

  const ProgramResult result = runWith({"--exclude=testchar", "--exclude=GONE"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, progress);  // still read, and still shown
  const std::string plain = listed.board.read("TOPTEN.ASC");
  EXPECT_NE(withAll.find("1. Sysop's test"), std::string::npos);
  EXPECT_EQ(plain.find("Sysop's test"), std::string::npos);
  EXPECT_NE(plain.find("1. Kestrel"), std::string::npos);
  EXPECT_NE(plain.find("2. Mara Quill"), std::string::npos);
  const auto edition = nlohmann::json::parse(listed.board.read("top.json"));
  EXPECT_EQ(edition["players"], 3);
  EXPECT_EQ(edition["ranked"], 2);
}

TEST(PlayerRun, AnExcludeThatCannotNameAPlayerFileIsAUsageError) {
  ListedBoard listed(listingEntry("KESTREL"));
  const auto before = listed.board.snapshot();
  for (const char* name : {"", "TOOLONGNAME", "KESTREL.DAT", "A*", "A B"}) {
    const ProgramResult result = listed.board.run(
        TOBULLETIN_PROGRAM, {.arguments = {std::string("--exclude=") + name, "bulletin.cfg"}});
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tobulletin: invalid player '" + std::string(name) +
                              "' for '--exclude' (use the stem of a player's file: 1 to 8 "
                              "characters, no blank, dot or \"*+,/:;<=>?[\\]|)\n"
                              "Try 'tobulletin --help' for more information.\n");
  }
  EXPECT_EQ(listed.board.snapshot(), before);
}

}  // namespace
}  // namespace tobulletin::testing
