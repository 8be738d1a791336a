// The listing as a run reads it: from the listing helper, and from cmd.exe's dir.
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

// Runs the program on boards holding the same three players and judges the listing step by its
// effects: output, error text, exit status and bulletins. writePlayers fills a board, and runOn
// starts the program there, either with COMSPEC naming an interpreter or leaving the listing to
// the helper. The parameterized test first takes a helper run as its yardstick, then requires a
// run on a canned cmd.exe listing to give the same bulletins byte for byte. The other tests end in
// the trap with status 1 and no colour bulletin.
const std::string kConfiguration = "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n";

/// A board of three players, one of whom has more than 999 experience.
void writePlayers(const Board& board) {
  board.write("bulletin.cfg", kConfiguration);
  // The file names differ in letter case, and rank order (1234, 0, -40) differs from name order
  // (Ash, Kestrel, Mara), so neither can pass for the other.
  board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
  board.write("users/mara.dat", playerFile({"Mara Quill", -40, 3, 0}));
  board.write("users/Ash.Dat", playerFile({"Ash", 0, 1, 1}));
}

/// What a run on `board` printed, wrote and ended with; `comspec` names its interpreter.
struct RunOutcome {
  ProgramResult result;
  std::string colour;
  std::string plain;
};

RunOutcome runOn(const Board& board, const std::optional<std::string>& comspec) {
  ProgramRun how{.arguments = {"bulletin.cfg"}, .input = "k"};
  if (comspec) how.environment["COMSPEC"] = *comspec;
  RunOutcome outcome{board.run(TOBULLETIN_PROGRAM, how), "", ""};
  outcome.colour = board.read("TOPTEN.ANS");
  outcome.plain = board.read("TOPTEN.ASC");
  return outcome;
}

TEST(ListingRun, AnEntryTheHelperCannotLookUpEndsTheRunNamingIt) {
  Board board;
  writePlayers(board);
  // The link names itself, so following it fails with ELOOP, whose text closes the expected
  // message.
  ASSERT_EQ(symlink("LOOP.DAT", (board.root() / "users/LOOP.DAT").c_str()), 0);
  const ProgramResult result = runOn(board, std::nullopt).result;
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: tobulletin-shell: cannot look up entry users/LOOP.DAT: Too many levels "
            "of symbolic links\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(board.exists("TOPTEN.ANS"));
}

struct CmdListingCase {
  const char* name;
  std::string listing;
  // GoogleTest prints a failing parameter through this, giving the case's name instead of the
  // struct's bytes.
  friend void PrintTo(const CmdListingCase& c, std::ostream* out) { *out << c.name; }
};

class CmdListings : public ::testing::TestWithParam<CmdListingCase> {};

TEST_P(CmdListings, RankThePlayersAsTheHelpersListingDoes) {
  Board helperBoard;
  writePlayers(helperBoard);
  // If the yardstick run failed, comparing against it would prove nothing, hence the ASSERT that
  // follows.
  const RunOutcome expected = runOn(helperBoard, std::nullopt);
  ASSERT_EQ(expected.result.status, 0) << expected.result.err;

  Board board;
  writePlayers(board);
  const RunOutcome outcome = runOn(board, board.writeListingInterpreter(GetParam().listing));
  EXPECT_EQ(outcome.result.out, expected.result.out);
  EXPECT_EQ(outcome.result.err, "");
  EXPECT_EQ(outcome.result.status, 0);
  EXPECT_EQ(outcome.colour, expected.colour);
  EXPECT_EQ(outcome.plain, expected.plain);
  EXPECT_FALSE(board.exists("userlist.txt"));
}

const std::string kCmdHeading =
    " Volume in drive C is BOARD\r\n Volume Serial Number is 1A2B-3C4D\r\n\r\n"
    " Directory of C:\\BOARD\\users\r\n\r\n";
// The total agrees with the entries below: 1,024 + 2,048 + 1,048 = 4,120.
const std::string kCmdTotals =
    "               3 File(s)          4,120 bytes\r\n"
    "               0 Dir(s)  12,345,678,901 bytes free\r\n";

// Both cases hold the same times, such as 12:00 AM and 00:00, but AM or PM puts one more field
// before the size, and the thousands mark changes from comma to dot.
INSTANTIATE_TEST_SUITE_P(
    Listing, CmdListings,
    ::testing::Values(
        // The helper lists in byte order of the 8.3 names: ASH, KESTREL, MARA.
        CmdListingCase{"TwelveHourClock",
                       kCmdHeading +
                           "12/25/2026  12:00 AM             1,024 Ash.Dat\r\n"
                           "12/25/2026  12:41 PM             2,048 KESTREL.DAT\r\n"
                           "12/24/2026  11:59 PM             1,048 mara.dat\r\n" +
                           kCmdTotals},
        CmdListingCase{"TwentyFourHourClock",
                       kCmdHeading +
                           "25.12.2026  00:00             1.024 Ash.Dat\r\n"
                           "25.12.2026  12:41             2.048 KESTREL.DAT\r\n"
                           "24.12.2026  23:59             1.048 mara.dat\r\n" +
                           kCmdTotals}),
    [](const ::testing::TestParamInfo<CmdListingCase>& param) {
      return std::string(param.param.name);
    });

TEST(ListingRun, DatNamesInNoFormatEndTheRunNamingTheListing) {
  Board board;
  writePlayers(board);
  // The name comes first here, where cmd.exe puts it last, and the second line has no date at all.
  const std::string listing = "KESTREL.DAT  2,048  Fri 25 Dec 2026\r\nmara.dat  1,048\r\n";
  const ProgramResult result = runOn(board, board.writeListingInterpreter(listing)).result;
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.err,
            "tobulletin: the format of listing file userlist.txt was not understood: it names "
            ".DAT files, but neither in dir's own form nor in cmd.exe's; without COMSPEC, the run "
            "uses its own listing helper\n");
  EXPECT_EQ(result.status, 1);
  // The refused listing stays as it was written, so the file that the message names can be
  // inspected; after a good run it is gone.
  EXPECT_EQ(board.read("userlist.txt"), listing);
  EXPECT_FALSE(board.exists("TOPTEN.ANS"));
}

}  // namespace
}  // namespace tobulletin::testing
