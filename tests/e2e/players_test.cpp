// Finding, reading and ranking the players, as a run on a real board does it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/ascii_case.h"
#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

// Runs the program on boards of small player files and compares its output, errors, exit status
// and the files it leaves. The listing of players comes either from an interpreter named by
// COMSPEC, which writes a text the test chose, or from the run's own helper when COMSPEC is not
// given. The first way lets a listing disagree with the directory, so a listed player can have no
// file, or a directory in its place. Snapshots taken before and after a run show what it touched.
// This configuration serves every board here and names the two bulletins, TOPTEN.ANS and
// TOPTEN.ASC, that the tests look for.
const std::string kConfiguration = "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n";

/// A board whose command interpreter, named by COMSPEC, writes `listing` as the listing.
class ListedBoard {
 public:
  explicit ListedBoard(const std::string& listing)
      : interpreter(board.writeListingInterpreter(listing)) {
    board.write("bulletin.cfg", kConfiguration);
  }
  // COMSPEC makes the run take its listing from the interpreter written in the constructor,
  // whatever files users really holds.
  ProgramResult run() const {
    return board.run(
        TOBULLETIN_PROGRAM,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", interpreter}}});
  }
  /// Every file of the player directory with its bytes.
  std::map<std::string, std::string> players() const {
    std::map<std::string, std::string> files;
    // The prefix does not take in userlist.txt, which differs at the fifth letter. Paths are the
    // keys, so a renamed file shows as a difference just as changed bytes do.
    for (const auto& [path, bytes] : board.snapshot())
      if (path.starts_with("users")) files[path] = bytes;
    return files;
  }

  // Has to stay declared before `interpreter`: members are initialised in order of declaration,
  // and the interpreter is written into this board.
  Board board;
  std::string interpreter;
};

TEST(PlayerRun, PrintsOneProgressLinePerPlayerInListingOrder) {
  // The heading and the closing count are part of the listing, but only the three entries may
  // become players.
  ListedBoard listed(" Directory of users\r\n\r\n" + listingEntry("KESTREL") +
                     listingEntry("MARA") + listingEntry("ASH") +
                     "        3 file(s)          3,072 bytes\r\n");
  // The second value is the experience that the progress line shows. The three file names differ
  // in letter case while the listing has capitals, so each must be found regardless of case.
  listed.board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  listed.board.write("users/mara.dat", playerFile({"Mara Quill", -40, 3, 0}));
  listed.board.write("users/Ash.Dat", playerFile({"Ash", 0, 1, 1}));
  const auto before = listed.players();
  const ProgramResult result = listed.run();
  // A number that is not negative follows a blank, and a minus sign takes that blank's place:
  // "with 1234" but "with-40".
  EXPECT_EQ(result.out,
            "Processing User Number 1 with 1234 experience.\r\n"
            "Processing User Number 2 with-40 experience.\r\n"
            "Processing User Number 3 with 0 experience.\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  // The listing is a working file of the run and must be gone at its end.
  EXPECT_FALSE(listed.board.exists("userlist.txt"));
  EXPECT_EQ(listed.players(), before);
}

TEST(PlayerRun, APlayerWhoseFileHasGoneReadsAsEmptyAndNothingIsCreated) {
  // GONE is listed but has no file. It still takes number 1, with 0 experience, and HERE stays
  // number 2.
  ListedBoard listed(listingEntry("GONE") + listingEntry("HERE"));
  listed.board.write("users/HERE.DAT", playerFile({"Here", 7, 1, 1}));
  const auto before = listed.players();
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out,
            "Processing User Number 1 with 0 experience.\r\n"
            "Processing User Number 2 with 7 experience.\r\n");
  EXPECT_EQ(result.status, 0);
  // Looking for GONE must not leave an empty file behind, so the directory has to match its
  // earlier snapshot.
  EXPECT_EQ(listed.players(), before);
}

TEST(PlayerRun, ADirectoryNamedLikeAPlayerFileEndsTheRunBeforeItsProgressLine) {
  // X stands in the middle to show where the run stops: FIRST has its progress line, X fails
  // before its own, and LAST is not reached.
  ListedBoard listed(listingEntry("FIRST") + listingEntry("X") + listingEntry("LAST"));
  listed.board.write("users/FIRST.DAT", playerFile({"First", 5, 1, 1}));
  listed.board.write("users/LAST.DAT", playerFile({"Last", 5, 1, 1}));
  std::filesystem::create_directory(listed.board.root() / "users/X.DAT");
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out, "Processing User Number 1 with 5 experience.\r\n" + kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: cannot read player file users/X.DAT: Is a directory; move it out of "
            "users, or give --exclude=X\n");
  EXPECT_EQ(result.status, 1);
  // Neither bulletin may exist, so a run that ends while reading players leaves no partial result.
  EXPECT_FALSE(listed.board.exists("TOPTEN.ANS"));
  EXPECT_FALSE(listed.board.exists("TOPTEN.ASC"));
}

TEST(PlayerRun, AMissingPlayerDirectoryEndsTheRunAfterTheListingIsDeleted) {
  // users is not created, yet the interpreter still runs and leaves a listing, which the last
  // check expects to be deleted although the run failed.
  ListedBoard listed("File not found\r\n");
  const ProgramResult result = listed.run();
  EXPECT_EQ(result.out, kTrapOutput);
  // The message gives the resolved path, so the expected one is made canonical too; a symbolic
  // link in the path would otherwise make them differ.
  EXPECT_EQ(result.err, "tobulletin: cannot enter directory users in " +
                            std::filesystem::canonical(listed.board.root()).string() +
                            ": No such file or directory; a run starts in the game's directory, "
                            "or in the one named with -C\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(listed.board.exists("userlist.txt"));
}

TEST(PlayerRun, AnInterpreterThatCannotBeStartedEndsTheRun) {
  // A plain Board, because ListedBoard would set COMSPEC to an interpreter that works.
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
    // The name the late file gets in users. mara.dat is the only match for the listed MARA, while
    // kestrel.dat is a second match for KESTREL beside KESTREL.DAT.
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
    // Kept in tools until the script copies it, so it is not in users when the run starts.
    board.write("tools/made.dat", playerFile({"Mara", 7, 1, 1}));
    board.write("tools/listing.txt", " Directory of users\r\n\r\n" + listingEntry("KESTREL") +
                                         listingEntry("MARA") +
                                         "        2 file(s)          2,048 bytes\r\n");
    // The order matters: the sleep leaves time for the run to read the directory's names, the copy
    // then makes those names out of date, and the listing comes last, so the file exists before
    // any player is read. Without the sleep the copy could come first and the case would go
    // untried.
    const std::string interpreter =
        board.writeScript("late.sh", "sleep 0.3\ncp tools/made.dat users/" + c.made +
                                         "\ncat tools/listing.txt >userlist.txt\n");
    const ProgramResult result = board.run(
        TOBULLETIN_PROGRAM,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", interpreter}}});
    EXPECT_EQ(result.out, c.out);
    // `<board>` in the expected text is replaced with this board's root before the comparison.
    EXPECT_EQ(result.err, board.withRoot(c.err));
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(PlayerRun, TheListingHelperListsUpperAndLowerCaseFiles) {
  Board board;
  // The argument is bulletin.cfg, so the configuration too must be found regardless of letter
  // case.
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
  // erase returns how many entries it removed, so 2 means both bulletins were there. What remains
  // must equal the earlier snapshot, which also rules out a leftover listing.
  EXPECT_EQ(after.erase("TOPTEN.ANS") + after.erase("TOPTEN.ASC"), 2u);
  EXPECT_EQ(after, before);
}

TEST(PlayerRun, TheBoardsPathNeverChangesThePlayersOrTheirRanks) {
  // The helper's heading names the board's path. A comma there once started a field of its own
  // (here a phantom player), and a comma and a quote swallowed the whole listing.
  Board board;
  // Sets up the same two players in a directory of the given name, runs there, and returns output,
  // errors, status and the plain bulletin together, so that boards can be compared in one step.
  const auto runIn = [&](const std::string& directory) {
    board.write(directory + "/bulletin.cfg", kConfiguration);
    board.write(directory + "/users/BRAN.DAT", playerFile({"Bran", 10, 1, 1}));
    board.write(directory + "/users/ALBA.DAT", playerFile({"Alba", 10, 2, 2}));
    // The program is $0 and the directory $1. Quoted inside the script, a name with commas, blanks
    // or a quote reaches cd unchanged.
    const ProgramResult result =
        board.run("/bin/sh", {.arguments = {"-c", "cd \"$1\" && exec \"$0\" bulletin.cfg",
                                            TOBULLETIN_PROGRAM, directory},
                              .input = "k"});
    return std::vector<std::string>{result.out, result.err, std::to_string(result.status),
                                    board.read(directory + "/TOPTEN.ASC")};
  };
  const auto expected = runIn("bbs");
  // The reference is checked by itself first; otherwise three runs that failed alike would compare
  // equal.
  EXPECT_EQ(expected[0],
            "Processing User Number 1 with 10 experience.\r\n"
            "Processing User Number 2 with 10 experience.\r\n");
  // The part after the comma has the shape of a listing entry, a stem, blanks and DAT, so
  // splitting the heading there would yield a third player.
  EXPECT_EQ(runIn("bbs,PHANTOM  DAT"), expected);
  EXPECT_EQ(runIn("bbs,\"node 2"), expected);
}

/// A board whose users holds Alba and Mara and, between them in the listing, INFO.DAT, a line of
/// text that the run cannot read as a player's record.
class BoardWithATextFile {
 public:
  BoardWithATextFile() {
    board.write("bulletin.cfg", kConfiguration);
    board.write("users/ALBA.DAT", playerFile({"Alba", 900, 2, 2}));
    // P is 0x50 and l is 0x6c; read low byte first they make 0x6c50, the 27728 in the error
    // message.
    board.write("users/INFO.DAT", "Players live here.\r\n");  // name length 0x6c50
    board.write("users/MARA.DAT", playerFile({"Mara Quill", 1234, 3, 0}));
  }
  /// A run with the listing helper, traced for its opens where strace can trace it.
  ProgramResult run(std::vector<std::string> options) const {
    options.insert(options.end(), {"--json=top.json", "bulletin.cfg"});
    if (!canTrace()) return board.run(TOBULLETIN_PROGRAM, {.arguments = options, .input = "k"});
    // -f follows child processes, so the listing helper's opens are recorded too, and -o keeps the
    // trace out of standard error, which the tests compare.
    std::vector<std::string> traced{
        "-f", "-qq", "-o", trace(), "-e", "trace=openat,open", TOBULLETIN_PROGRAM};
    traced.insert(traced.end(), options.begin(), options.end());
    // LeakSanitizer does not work under ptrace, so a build that has it must not look for leaks
    // here.
    return board.run(
        kStrace,
        {.arguments = traced, .input = "k", .environment = {{"LSAN_OPTIONS", "detect_leaks=0"}}});
  }
  /// Whether the traced run, or its listing helper, opened the text file by any letter case.
  bool openedTheTextFile() const {
    // Without a trace file there are no lines and the answer is false, so callers ask canTrace()
    // first.
    std::ifstream lines(trace());
    for (std::string line; std::getline(lines, line);)
      if (asciiUpper(line).find("INFO.DAT") != std::string::npos) return true;
    return false;
  }
  std::string trace() const { return (board.root() / "opens.trace").string(); }

  Board board;
};

TEST(PlayerRun, AFileThatIsNoPlayerRecordNamesTheWayPastIt) {
  const BoardWithATextFile text;
  const ProgramResult result = text.run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Processing User Number 1 with 900 experience.\r\n" + kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: name length 27728 does not fit a record in player file users/INFO.DAT; "
            "move it out of users, or give --exclude=INFO\n");
  EXPECT_FALSE(text.board.exists("TOPTEN.ASC"));
  // Gives the next test its meaning: there the trace must not show the file, which proves
  // something only if an open would have been recorded.
  if (canTrace()) {
    EXPECT_TRUE(text.openedTheTextFile());  // the trace sees an open of it
  }
}

TEST(PlayerRun, AnExcludedPlayerFileIsNeverOpenedShownRankedOrCounted) {
  // The stem alone and the full name, in any letter case, must mean the same file. SYSOPX below
  // matches nobody, and a run that writes must not mention it.
  for (const char* exclude : {"--exclude=INFO", "--exclude=info.dat", "--exclude=Info.Dat"}) {
    SCOPED_TRACE(exclude);
    const BoardWithATextFile text;
    const ProgramResult result = text.run({exclude, "--exclude=SYSOPX"});
    EXPECT_EQ(result.status, 0);
    // The progress numbers close up, and a run that writes says nothing of its exclusions.
    EXPECT_EQ(result.out,
              "Processing User Number 1 with 900 experience.\r\n"
              "Processing User Number 2 with 1234 experience.\r\n");
    EXPECT_EQ(result.err, "");
    const std::string plain = text.board.read("TOPTEN.ASC");
    // Mara's 1234 ranks above Alba's 900, though the listing has Alba first.
    EXPECT_NE(plain.find("1. Mara Quill"), std::string::npos);
    EXPECT_NE(plain.find("2. Alba"), std::string::npos);
    const auto edition = nlohmann::json::parse(text.board.read("top.json"));
    // INFO.DAT is not counted either: 2, where the directory holds 3 files.
    EXPECT_EQ(edition["players"], 2);
    EXPECT_EQ(edition["ranked"], 2);
    if (canTrace()) {
      EXPECT_FALSE(text.openedTheTextFile());
    }
  }
}

TEST(PlayerRun, ACheckTellsOfEachExclusionWhetherItLeftOutAPlayerFile) {
  const BoardWithATextFile text;
  // Bypasses the class's own run, which would add --json and the trace.
  const ProgramResult result = text.board.run(
      TOBULLETIN_PROGRAM,
      {.arguments = {"--check", "--exclude=INFO.DAT", "--exclude=SYSOPX", "bulletin.cfg"},
       .input = ""});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The text begins with the end of a bulletin's line and closes with an empty line, so the two
  // exclusions must stand together, in the order given. INFO.DAT is reported by its stem, INFO.
  EXPECT_NE(result.out.find(": would be created\n"
                            "--exclude=INFO leaves out a player file of users\n"
                            "--exclude=SYSOPX matches no player file of users\n"
                            "\n"),
            std::string::npos)
      << result.out;
}

TEST(PlayerRun, ABoardWithNoPlayerIsWrittenAndSaidSoOnStandardError) {
  const std::string none =
      "tobulletin: player directory users holds no player file (*.DAT), so the bulletins rank "
      "nobody: see that the game's player files are there\n";
  const std::string allLeftOut =
      "tobulletin: player directory users holds no player file but those left out with "
      "--exclude, so the bulletins rank nobody\n";
  const struct {
    std::vector<std::string> options;
    // Whether the bulletins must exist afterwards; a check leaves them unwritten even though it
    // gives the same warning.
    bool writes;
    std::string err;
  } cases[] = {
      {{}, true, none},
      {{"-q"}, true, none},  // the line is for cron's mail, which a quiet run must still get
      {{"--check"}, false, none},
      {{"--exclude=ALBA"}, true, allLeftOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "" : c.options[0]);
    Board board;
    board.write("bulletin.cfg", kConfiguration);
    std::filesystem::create_directory(board.root() / "users");
    // Only the last case has a player file, which its own option then leaves out; that is what
    // sets the second message apart from the first.
    if (c.err == allLeftOut) board.write("users/ALBA.DAT", playerFile({"Alba", 900, 2, 2}));
    std::vector<std::string> arguments = c.options;
    arguments.push_back("bulletin.cfg");
    const ProgramResult result =
        board.run(TOBULLETIN_PROGRAM, {.arguments = arguments, .input = "k"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(board.exists("TOPTEN.ANS"), c.writes);
    if (c.writes) {
      // The bulletin still numbers its places up to 10 when nobody fills them.
      EXPECT_NE(board.read("TOPTEN.ASC").find("10."), std::string::npos);
      EXPECT_EQ(result.out.find("Processing"), std::string::npos);
    }
  }
}

TEST(PlayerRun, AnExcludeThatCannotNameAPlayerFileIsAUsageError) {
  ListedBoard listed(listingEntry("KESTREL"));
  const auto before = listed.board.snapshot();
  // In turn: nothing at all, 11 characters where 8 are allowed, an extension other than DAT, a
  // wildcard, a blank, and an extension without a stem.
  for (const char* name : {"", "TOOLONGNAME", "KESTREL.TXT", "A*", "A B", ".DAT"}) {
    const ProgramResult result = listed.board.run(
        TOBULLETIN_PROGRAM, {.arguments = {std::string("--exclude=") + name, "bulletin.cfg"}});
    // Status 2 marks a usage error, apart from the 1 of a run that began and was ended. Standard
    // output stays empty, without even the trap text.
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tobulletin: invalid player '" + std::string(name) +
                              "' for '--exclude' (use the stem of a player's file, with or "
                              "without .DAT: 1 to 8 characters, no blank, dot or "
                              "\"*+,/:;<=>?[\\]|)\n"
                              "Try 'tobulletin --help' for more information.\n");
  }
  // One snapshot serves all six names, because a refused option must stop the run before it writes
  // anything.
  EXPECT_EQ(listed.board.snapshot(), before);
}

}  // namespace
}  // namespace tobulletin::testing
