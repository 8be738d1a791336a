/*
 * Runs scanPlayerDirectory against fake files and a fake interpreter whose onRun hook plays the
 * part of dir: it writes userlist.txt, or leaves it out, at the moment the scan would start the
 * real command. The table of listings fixes which lines give a player's stem, in the board's own
 * format, in cmd.exe's and as bare names. The later tests cover the steps around the reading: an
 * old listing is removed first, the command is run, the new listing is read and deleted. The fake
 * file system's log shows that order.
 */
#include "input/directory_scan.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/run_failure.h"
#include "platform/process/command_interpreter.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

using testing::FakePlatform;

// None of these lines gives a player or names a .DAT file, so a listing of headings alone passes
// as an empty board instead of failing the scan.
const std::string kHeading =
    " Volume in drive C has no label\r\n Volume Serial Number is 0000-0000\r\n"
    " Directory of C:\\BOARD\\USERS\r\n\r\n";
// The commas cut these totals into several fields, such as 792 bytes and 678 bytes free, and each
// of them has to be turned down as a player.
const std::string kTotals =
    "        2 file(s)          1,792 bytes\r\n"
    "                     12,345,678 bytes free\r\n";

/// Scans a board whose interpreter writes `listing`, leaving out `excluded`; "!" ends the stems
/// when the scan failed.
std::vector<std::string> stemsOf(const std::string& listing, ExcludedPlayers& excluded) {
  FakePlatform platform;
  // Written when the interpreter runs, not before the scan, which begins by deleting a
  // userlist.txt it finds.
  platform.interpreter.onRun = [&] { platform.files.files["userlist.txt"] = listing; };
  PlayerTable table;
  std::vector<std::string> stems;
  try {
    scanPlayerDirectory(platform.files, platform.interpreter, {"COMMAND"}, table, excluded);
  } catch (const RunFailure&) {
    stems.push_back("!");
  }
  // Players stand from index 1. Going from the last to the first and inserting at the front
  // restores listing order and keeps the ! at the end, so players entered before a failure still
  // show.
  for (std::size_t n = table.playerCount(); n >= 1; --n)
    stems.insert(stems.begin(), std::string(table.players[n].fileStem.view()));
  return stems;
}

std::vector<std::string> stemsOf(const std::string& listing) {
  ExcludedPlayers none;
  return stemsOf(listing, none);
}

struct ScanCase {
  const char* name;
  std::string listing;
  std::vector<std::string> stems;
  // gtest prints a parameter through this in its messages; the case's name reads better than the
  // object's bytes.
  friend void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }
};

class ListingCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ListingCases, TakesAStemFromEveryPlayerField) {
  EXPECT_EQ(stemsOf(GetParam().listing), GetParam().stems);
}

INSTANTIATE_TEST_SUITE_P(
    Listing, ListingCases,
    ::testing::Values(
        ScanCase{"Empty", "", {}},
        ScanCase{"HeadingsAndTotalsOnly", kHeading + "File not found\r\n" + kTotals, {}},
        ScanCase{"EntriesInListingOrder",
                 kHeading + "MARA     DAT           640 12-22-26  12:41p\r\n" +
                     "KESTREL  DAT         1,152 12-22-26  12:41p\r\n" + kTotals,
                 {"MARA", "KESTREL"}},
        ScanCase{"LeadingBlanksShiftTheColumns", "   ABC      DAT 1\r\n", {"ABC"}},
        ScanCase{"LowerCaseExtension", "ABC      dat 1\r\nABC      Dat 1\r\n", {}},
        ScanCase{"NineAndElevenCharacters", "ABCDEFGH \r\nABCDEFGH DA\r\n", {}},
        ScanCase{"TwelveCharactersSuffice", "ABCDEFGH DAT\r\n", {"ABCDEFGH"}},
        ScanCase{"CommaInColumnNine", "ABCDEFGH,DAT 1\r\n", {}},
        ScanCase{"BlankInsideTheStem", "MARA Q   DAT 1\r\n", {"MARA Q"}},
        ScanCase{"AnySeparatorInColumnNine", "ABCDEFGHxDAT\r\n", {"ABCDEFGH"}},
        ScanCase{"EmptyLinesAreRejected", "ABC      DAT 1\r\n\r\n\r\n", {"ABC"}},
        ScanCase{"CtrlZEndsTheListing",
                 "ABC      DAT 1\r\n\x1a"
                 "DEF      DAT 1\r\n",
                 {"ABC"}},
        ScanCase{"LastLineWithoutLineEnd", "ABC      DAT 1\r\nDEF      DAT 1", {"ABC", "DEF"}},
        ScanCase{"BlanksOnlyAfterTheLastLine", "ABC      DAT 1\r\n   ", {"ABC", "!"}},
        ScanCase{
            "RestOfASizeIsItsOwnField", "ABC      DAT 1,DEFGHIJK DAT 1\r\n", {"ABC", "DEFGHIJK"}},
        // cmd.exe's listing: date, time, <DIR> or size, then the whole long name.
        ScanCase{"CmdListing",
                 " Volume in drive C is BOARD\r\n Volume Serial Number is 1A2B-3C4D\r\n\r\n"
                 " Directory of C:\\BOARD\\users\r\n\r\n"
                 "12/25/2026  12:00 AM    <DIR>          .\r\n"
                 "12/25/2026  12:00 AM    <DIR>          ..\r\n"
                 "12/25/2026  12:00 AM               896  KESTREL.DAT\r\n"
                 "12/24/2026  11:59 PM             1,152 MARA.DAT\r\n"
                 "               2 File(s)          2,048 bytes\r\n"
                 "               2 Dir(s)  12,345,678,901 bytes free\r\n",
                 {"KESTREL", "MARA"}},
        ScanCase{"CmdTwentyFourHourClockAndOtherDates",
                 "25.12.2026  00:00               896 KESTREL.DAT\r\n"
                 "2026-12-24  23:59               896 MARA.DAT\r\n",
                 {"KESTREL", "MARA"}},
        ScanCase{"CmdThousandsSeparators",
                 "12/25/2026  09:41 am     2,147,483,648 BIG.DAT\r\n"
                 "25.12.2026  13:05         1.234.567 DOTS.DAT\r\n"
                 "12/25/2026  12:00 AM             1,152 ASH.DAT\r\n",
                 {"BIG", "DOTS", "ASH"}},
        ScanCase{"CmdLongNamesUnderTheEightThreeRule",
                 "12/25/2026  12:00 AM               896 longplayer.dat\r\n"
                 "12/25/2026  12:00 AM               896 kestrel.dat\r\n"
                 "12/25/2026  12:00 AM               896 Mara Q.Dat\r\n"
                 "12/25/2026  12:00 AM               896 TWO.DOTS.DAT\r\n"
                 "12/25/2026  12:00 AM               896 NOTES.TXT\r\n"
                 "12/25/2026  12:00 AM               896 PLAYER.DATA\r\n",
                 {"KESTREL", "MARA Q"}},
        ScanCase{"CmdDirectoryNamedLikeAPlayerFile",
                 "12/25/2026  12:00 AM    <DIR>          X.DAT\r\n",
                 {"X"}},
        ScanCase{"CmdCutSizeFollowedByANewLine",
                 "12/25/2026  12:00 AM             1\r\n"
                 "12/25/2026  12:00 AM             1,152 ASH.DAT\r\n",
                 {"ASH"}},
        ScanCase{"BareNames",
                 "KESTREL.DAT\r\nABCDEFGH.DAT\r\nmara.dat\r\n",
                 {"KESTREL", "ABCDEFGH", "MARA"}},
        // .DAT names in no format read here end the scan rather than give no player.
        ScanCase{"DatNamesInNoFormat", "KESTREL.DAT 896 2026-12-25\r\nMARA.dat 1152\r\n", {"!"}},
        ScanCase{"BrokenSizeInACmdEntry", "12/25/2026  12:00 AM   1,2 KESTREL.DAT\r\n", {"!"}},
        ScanCase{"DatNamesInNoFormatBesideAPlayer",
                 "KESTREL.DAT 896 2026-12-25\r\nMARA     DAT 1\r\n",
                 {"MARA"}},
        ScanCase{
            "DatPathInAHeading", " Directory of C:\\SRV\\MY.DAT\r\n\r\nFile not found\r\n", {}}),
    [](const ::testing::TestParamInfo<ScanCase>& param) { return std::string(param.param.name); });

TEST(DirectoryScan, RanksEveryPlayerOfALargeBoard) {
  std::string listing = kHeading;
  for (int n = 0; n < 600; ++n) {
    std::string stem = "P" + std::to_string(n);
    // Padded to eight columns, so that with the blank before it DAT starts in column 10: P0 gets
    // six blanks, P599 four.
    stem.resize(8, ' ');
    listing += stem + " DAT         1,024 12-22-26  12:41p\r\n";
  }
  const std::vector<std::string> stems = stemsOf(listing + kTotals);
  // Each size, 1,024, is cut at its comma, so 1,200 fields of entries give 600 players, and the
  // stems come back without their padding.
  ASSERT_EQ(stems.size(), 600u);
  EXPECT_EQ(stems.front(), "P0");
  EXPECT_EQ(stems.back(), "P599");
}

TEST(DirectoryScan, LeavesTheExcludedPlayersOutOfTheTableAndNotesWhichMatched) {
  // The exclusions ignore letter case: mara and Ash match MARA and ASH. SYSOPX is not in the
  // listing and stays unmatched.
  ExcludedPlayers excluded({"mara", "SYSOPX", "Ash"});
  EXPECT_EQ(stemsOf(kHeading + "MARA     DAT           640 12-22-26  12:41p\r\n" +
                        "KESTREL  DAT         1,152 12-22-26  12:41p\r\n" +
                        "ASH      DAT           640 12-22-26  12:41p\r\n" + kTotals,
                    excluded),
            std::vector<std::string>{"KESTREL"});
  std::vector<bool> matched;
  for (const auto& exclusion : excluded.exclusions()) matched.push_back(exclusion.matched);
  EXPECT_EQ(matched, (std::vector<bool>{true, false, true}));
}

TEST(DirectoryScan, RunsTheListingCommandThenReadsAndDeletesTheListing) {
  FakePlatform platform;
  // A copy taken during the run, since the scan's registration is gone when it returns.
  std::multiset<std::string> removedOnStopWhileListing;
  platform.interpreter.onRun = [&] {
    platform.files.log.push_back("run");
    platform.files.files["userlist.txt"] = kHeading;
    removedOnStopWhileListing = platform.files.removedOnStop;
  };
  PlayerTable table;
  ExcludedPlayers none;
  scanPlayerDirectory(platform.files, platform.interpreter, {"/bin/command"}, table, none);
  // The command goes after /C as one argument, so that the interpreter itself parses the wildcard
  // and the redirection.
  const std::vector<std::vector<std::string>> calls{
      {"/bin/command", "/C", "dir users\\*.dat >userlist.txt"}};
  EXPECT_EQ(platform.interpreter.calls, calls);
  EXPECT_EQ(table.playerCount(), 0u);
  // The player directory's names are read while the interpreter lists it.
  const std::vector<std::string> log{"remove if present userlist.txt", "names ahead users", "run",
                                     "open userlist.txt", "remove userlist.txt"};
  // One removal is enough here, as it finds no old listing and the loop stops.
  EXPECT_EQ(platform.files.log, log);
  EXPECT_TRUE(platform.files.files.empty());
  // A stop while the interpreter lists removes the listing; once it is deleted, nothing is left.
  EXPECT_EQ(removedOnStopWhileListing, std::multiset<std::string>{"userlist.txt"});
  EXPECT_TRUE(platform.files.removedOnStop.empty());
}

TEST(DirectoryScan, AnOldListingIsDeletedBeforeTheInterpreterStartsSoThatNoneIsRead) {
  FakePlatform platform;
  // The first removal deletes this and succeeds, so the loop tries once more and finds nothing;
  // hence the two removals in the log below.
  platform.files.files["userlist.txt"] = "GONE     DAT 1\r\n";
  // Logs the run but writes no listing, as an interpreter that failed without saying so.
  platform.interpreter.onRun = [&] { platform.files.log.push_back("run"); };
  PlayerTable table;
  ExcludedPlayers none;
  try {
    // The cause names COMSPEC because a program given by its path alone counts as the board's
    // interpreter, whatever it is called.
    scanPlayerDirectory(platform.files, platform.interpreter, {"cmd"}, table, none);
    FAIL() << "a listing was read";
  } catch (const RunFailure& failure) {
    // The way past the board's interpreter is the system's own.
    EXPECT_EQ(failure.what(),
              "the COMSPEC interpreter cmd made no listing file userlist.txt: it must run the "
              "command dir users\\*.dat >userlist.txt" +
                  std::string(kWithoutComspec));
  }
  // The second look tells that the interpreter made none.
  const std::vector<std::string> log{"remove if present userlist.txt",
                                     "remove if present userlist.txt",
                                     "names ahead users",
                                     "run",
                                     "open userlist.txt",
                                     "open userlist.txt"};
  EXPECT_EQ(platform.files.log, log);
  EXPECT_EQ(table.playerCount(), 0u);
}

}  // namespace
}  // namespace tobulletin
