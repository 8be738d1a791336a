// tobulletin-shell, the listing helper, run on real files the way tobulletin starts it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <regex>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

// Every name in the players' directory gets this one time, so the expected date and time columns
// can be written out as 12-22-26 and 12:41p.
constexpr std::time_t kChanged = 1797943260;  // 2026-12-22 12:41 UTC
const char* const kListingCommand = "dir users\\*.dat >userlist.txt";
// Ends in CR LF, unlike the helper's other error lines in the failure table, which end in a bare
// LF.
const std::string kBadCommand = "Bad command or file name\r\n";

// The assertion leaves only this function when it fails: the caller goes on with the next name,
// and the test is still marked as failed.
void stamp(const std::filesystem::path& path) {
  // The first entry is the access time, the second the modification time; both get the same value.
  const timespec times[2] = {{kChanged, 0}, {kChanged, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

/// A board whose player directory holds names of every kind the helper meets.
class PlayerBoard {
 public:
  PlayerBoard() {
    // The sizes are chosen for the totals line: 1234 + 3 + 10 = 1,247 bytes in 3 files. The
    // directory X.DAT matches *.dat as well, but adds neither to the count nor to the bytes.
    board.write("users/kestrel.dat", std::string(1234, 'k'));
    board.write("users/OLVANE.DAT", "olv");
    board.write("users/Mara.Dat", std::string(10, 'm'));
    // Ten letters before the dot are more than the eight a listing has room for, so no expected
    // listing holds this name.
    board.write("users/longplayer.dat", "too long for 8.3");
    board.write("users/notes.txt", "notes");
    board.write("users/X.DAT/inner.txt", "a directory named like a player file");
    // Stamping waits until all files are written, because creating inner.txt sets the time of the
    // directory X.DAT anew.
    for (const char* name : {"kestrel.dat", "OLVANE.DAT", "Mara.Dat", "longplayer.dat", "notes.txt",
                             "X.DAT/inner.txt", "X.DAT"})
      stamp(board.root() / "users" / name);
  }

  // TZ is fixed because the helper prints local time: in another zone 12:41p would come out as a
  // different hour. A limit of -1 stands for none.
  ProgramResult run(std::vector<std::string> arguments, long fileSizeLimit = -1) const {
    return board.run(TOBULLETIN_SHELL, {.arguments = std::move(arguments),
                                        .environment = {{"TZ", "UTC"}},
                                        .fileSizeLimit = fileSizeLimit});
  }

  /// The heading of a listing of `relative`, which names a directory of the board.
  std::string heading(const std::string& relative) const {
    std::string shown = std::filesystem::canonical(board.root()).string() + "/" + relative;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return " Volume in drive C has no label\r\n"
           " Volume Serial Number is 0000-0000\r\n"
           " Directory of C:" +
           shown + "\r\n\r\n";
  }

  Board board;
};

/// The first 12 columns of every entry line: what stands between the heading and the totals.
std::vector<std::string> listedNames(const std::string& listing) {
  std::vector<std::string> names;
  // The heading ends at the first blank line, so entries start four bytes after this position. A
  // text without one gives an empty result.
  const std::size_t start = listing.find("\r\n\r\n");
  if (start == std::string::npos) return names;
  // Entry lines start with a name and the totals with a blank, which ends the loop. "File not
  // found" would be taken for an entry, so the test of a missing directory compares the whole text
  // instead.
  for (std::size_t at = start + 4; at < listing.size() && listing[at] != ' ';) {
    const std::size_t end = listing.find("\r\n", at);
    // Eight columns of name, a blank and three of extension make the 12: "KESTREL  DAT".
    names.push_back(listing.substr(at, 12));
    at = end == std::string::npos ? listing.size() : end + 2;
  }
  return names;
}

TEST(Shell, WritesTheListingOfThePlayerFilesIntoTheRedirectedFile) {
  const PlayerBoard players;
  const ProgramResult result = players.run({"/C", kListingCommand});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");

  const std::string listing = players.board.read("userlist.txt");
  const std::string expected = players.heading("users") +
                               "KESTREL  DAT         1,234 12-22-26  12:41p\r\n"
                               "MARA     DAT            10 12-22-26  12:41p\r\n"
                               "OLVANE   DAT             3 12-22-26  12:41p\r\n"
                               "X        DAT <DIR>         12-22-26  12:41p\r\n"
                               "        3 file(s)          1,247 bytes\r\n";
  // This has to stop the test when it fails: substr below throws if the listing is shorter than
  // the expected part.
  ASSERT_TRUE(listing.starts_with(expected)) << listing;
  // Free space differs from machine to machine, so only its form is checked. The 31 blanks before
  // a lone 0 put it in column 32, where the 1,247 of the line above ends too.
  EXPECT_TRUE(std::regex_match(listing.substr(expected.size()),
                               std::regex(" {17} *[1-9][0-9,]* bytes free\r\n|"
                                          " {31}0 bytes free\r\n")))
      << listing;
}

struct PatternCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> listed;
  // Makes a failure show the row's name instead of the bytes of the struct.
  friend void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }
};

class ShellPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(ShellPatterns, ListTheMatchingNamesOnStandardOutput) {
  const PlayerBoard players;
  const auto before = players.board.snapshot();
  const ProgramResult result = players.run(GetParam().arguments);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(listedNames(result.out), GetParam().listed) << result.out;
  EXPECT_EQ(result.err, "");
  // With no redirection the listing goes to standard output alone, and the board must stay as it
  // was.
  EXPECT_EQ(players.board.snapshot(), before);
}

// The rows tell a pattern from a directory: "dir Users" and "dir users\x.dat" list what the
// directory holds, and NOTES.TXT turns up only where no *.dat narrows the choice.
INSTANTIATE_TEST_SUITE_P(
    Shell, ShellPatterns,
    ::testing::Values(
        PatternCase{"CapitalsFindTheDirectory",
                    {"/C", "DIR USERS\\*.DAT"},
                    {"KESTREL  DAT", "MARA     DAT", "OLVANE   DAT", "X        DAT"}},
        PatternCase{"ArgumentsAreJoined", {"/c", "dir", "users\\k*.*"}, {"KESTREL  DAT"}},
        PatternCase{
            "ADirectoryListsWhatItHolds",
            {"/C", "dir Users"},
            {"KESTREL  DAT", "MARA     DAT", "NOTES    TXT", "OLVANE   DAT", "X        DAT"}},
        PatternCase{"ADirectoryNamedLikeAPlayerFile", {"/C", "dir users\\x.dat"}, {"INNER    TXT"}},
        PatternCase{"NameWithoutExtensionMatchesAny", {"/C", "dir users\\mara"}, {"MARA     DAT"}}),
    [](const ::testing::TestParamInfo<PatternCase>& param) {
      return std::string(param.param.name);
    });

// A missing directory is an answer, not a failure: the status is 0 and the output file is still
// made, with the heading of the directory asked for and no totals.
TEST(Shell, AMissingDirectoryIsFileNotFound) {
  const PlayerBoard players;
  const ProgramResult result = players.run({"/C", "dir players\\*.dat >userlist.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(players.board.read("userlist.txt"), players.heading("players") + "File not found\r\n");
}

struct RedirectCase {
  const char* name;
  std::optional<std::string> existing;  // a file on the board before the run
  const char* command;
  const char* written;  // the file that holds the listing afterwards
  friend void PrintTo(const RedirectCase& c, std::ostream* out) { *out << c.name; }
};

class ShellRedirection : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(ShellRedirection, OverwritesTheFileFoundWithoutRegardToCaseOrCreatesItAsWritten) {
  const PlayerBoard players;
  if (GetParam().existing) players.board.write(*GetParam().existing, "an old listing");
  // Taken after the old file is laid, so it holds that file under its own spelling. A second file
  // beside it, such as userlist.txt next to USERLIST.TXT, would make the final comparison fail.
  auto expected = players.board.snapshot();
  ASSERT_EQ(players.run({"/C", GetParam().command}).status, 0);
  const std::string listing = players.board.read(GetParam().written);
  EXPECT_TRUE(listing.starts_with(players.heading("users"))) << listing;
  // Replaces the old content, or adds the entry when the row starts without a file.
  expected[GetParam().written] = listing;
  EXPECT_EQ(players.board.snapshot(), expected);  // nothing else written, nothing left behind
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellRedirection,
    ::testing::Values(
        RedirectCase{"ExistingInCapitals", "USERLIST.TXT", kListingCommand, "USERLIST.TXT"},
        RedirectCase{"NewAsWritten", std::nullopt, "dir users\\*.dat>UserList.txt", "UserList.txt"},
        RedirectCase{"InADirectory", "Lists/old.txt", "dir users\\*.dat > LISTS\\OLD.TXT",
                     "Lists/old.txt"}),
    [](const ::testing::TestParamInfo<RedirectCase>& param) {
      return std::string(param.param.name);
    });

/// Stands for the board's absolute path in a cause line of the table below.
const std::string kBoardInCause = "<board>";

struct FailureCase {
  const char* name;
  std::vector<std::string> arguments;
  // In bytes. The row that sets 100 cannot fit its listing, as the four entry lines alone take 4 *
  // 45 = 180.
  long fileSizeLimit;
  std::string err;
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class ShellFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ShellFailures, SayWhyWriteNoListingAndExit1) {
  const PlayerBoard players;
  const auto before = players.board.snapshot();
  const ProgramResult result = players.run(GetParam().arguments, GetParam().fileSizeLimit);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  std::string err = GetParam().err;
  // The board's path is known only once the test runs, so it is filled in here, in canonical form
  // as the helper prints it.
  if (const std::size_t at = err.find(kBoardInCause); at != std::string::npos)
    err.replace(at, kBoardInCause.size(),
                std::filesystem::canonical(players.board.root()).string());
  EXPECT_EQ(result.err, err);
  // Also shows that a listing cut short by the size limit leaves no partial file.
  EXPECT_EQ(players.board.snapshot(), before);
}

// The same text as in the NoSlashC row, but asked for: it goes to standard output with status 0,
// not to standard error with 1.
TEST(Shell, HelpPrintsTheUsageOnStandardOutput) {
  const PlayerBoard players;
  const ProgramResult result = players.run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "Usage: tobulletin-shell /C \"dir PATTERN [>FILE]\"\n");
  EXPECT_EQ(result.err, "");
}

TEST(Shell, OutOfMemoryIsItsOwnLineAtAnyAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitized build needs more address space than any small limit";
#endif
  const Board board;
  std::filesystem::create_directory(board.root() / "users");
  // The names P0.DAT to P29999.DAT all fit 8.3, so each adds to the listing the helper must hold.
  // Each stream closes at once, so no descriptors pile up.
  for (int player = 0; player < 30000; ++player)
    std::ofstream(board.root() / "users" / ("P" + std::to_string(player) + ".DAT"));
  // From too little to load the helper at all up to enough for the whole listing: on the way
  // the listing does not fit, wherever that lies on this machine.
  int outOfMemory = 0;
  bool listed = false;
  // At most 61 runs, from 4000 to 16000 KiB in steps of 200, ending at the first that succeeds.
  for (long kibibytes = 4000; kibibytes <= 16000 && !listed; kibibytes += 200) {
    const ProgramResult result =
        board.run(TOBULLETIN_SHELL,
                  {.arguments = {"/C", kListingCommand}, .addressSpaceLimit = kibibytes * 1024});
    listed = result.status == 0;
    // Status 127 means that the helper never started, so there is no message of its own to check.
    // Any other failure must be the out of memory line.
    if (result.status == 127 || listed) continue;
    EXPECT_EQ(result.err, "tobulletin-shell: out of memory\n") << kibibytes << " KiB";
    EXPECT_EQ(result.status, 1) << kibibytes << " KiB";
    EXPECT_FALSE(board.exists("userlist.txt")) << kibibytes << " KiB";
    ++outOfMemory;
  }
  // Guards against a loop that checked nothing, which would happen if the runs went straight from
  // 127 to success.
  EXPECT_GT(outOfMemory, 0);
  EXPECT_TRUE(listed);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellFailures,
    ::testing::Values(
        FailureCase{"OtherCommand", {"/C", "copy users\\*.dat userlist.txt"}, -1, kBadCommand},
        FailureCase{"Appending", {"/C", "dir users\\*.dat >>userlist.txt"}, -1, kBadCommand},
        FailureCase{"EmptyCommand", {"/C", ""}, -1, kBadCommand},
        FailureCase{
            "NoSlashC", {"dir users"}, -1, "Usage: tobulletin-shell /C \"dir PATTERN [>FILE]\"\n"},
        FailureCase{"MissingOutputDirectory",
                    {"/C", "dir users\\*.dat >nowhere\\userlist.txt"},
                    -1,
                    "tobulletin-shell: cannot create output file nowhere/userlist.txt: cannot "
                    "find nowhere in <board>: No such file or directory\n"},
        FailureCase{"OutputIsADirectory",
                    {"/C", "dir users\\*.dat >USERS"},
                    -1,
                    "tobulletin-shell: cannot create output file users: Is a directory\n"},
        FailureCase{"OutputDoesNotFit",
                    {"/C", kListingCommand},
                    100,
                    "tobulletin-shell: cannot write output file userlist.txt: File too large\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace tobulletin::testing
