// The cause line of a path that fails on its way names what the sysop must change: the
// directory a file cannot be made in, the directory a name is missing from, or the directory
// that cannot be read to find a name's letter case, each by its absolute path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

// The setpriv arguments in the test spell out the same number; the two must stay equal, or the run
// would not own what giveToNobody hands over.
constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

/// Gives every file of the board to nobody.
void giveToNobody(const Board& board) {
  // The iterator does not visit the root itself, which therefore gets its own call below. lchown
  // changes a symbolic link, not its target.
  for (const auto& item : fs::recursive_directory_iterator(board.root()))
    ASSERT_EQ(lchown(item.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(lchown(board.root().c_str(), kNobody, kNobody), 0);
}

struct CauseCase {
  const char* name;
  // Runs after the nightly board is written and any programs are copied, so it may replace files
  // and then take permissions away.
  std::function<void(const Board&)> lay;  // what differs from last night's board
  std::vector<std::string> arguments;
  bool asNobody;  // for whom a directory's permissions hold, as they never do for root
  // Without the leading "tobulletin: ", which the test adds; <board> stands for the root, here and
  // in the arguments.
  std::string cause;
  friend void PrintTo(const CauseCase& c, std::ostream* out) { *out << c.name; }
};

class WalkCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(WalkCauses, NameTheDirectoryToChange) {
  const CauseCase& row = GetParam();
  const Board board;
  writeNightlyBoard(board);
  std::string program = TOBULLETIN_PROGRAM;
  std::vector<std::string> arguments;
  if (row.asNobody) {
    // Only root can switch to another user, so elsewhere these rows are skipped before the board
    // is changed.
    if (geteuid() != 0 || !fs::exists(kSetpriv)) GTEST_SKIP() << "needs root and setpriv";
    // setpriv takes the first word after its options as the program to run, so the copied program
    // stands last here and the row's own arguments follow it.
    arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                 board.copyProgramsForAnotherUser()};
    program = kSetpriv;
  }
  row.lay(board);
  for (const std::string& argument : row.arguments) arguments.push_back(board.withRoot(argument));
  // Taken after lay, so the row's own changes count as the board's state and only the run's would
  // show.
  const auto before = board.snapshot();

  const ProgramResult result = board.run(program, {.arguments = arguments, .input = "k"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
  // The whole of standard error is compared. When the listing helper fails, its line is passed on
  // behind the program's own prefix: "tobulletin: tobulletin-shell: cannot create ...".
  EXPECT_EQ(result.err, "tobulletin: " + board.withRoot(row.cause) + "\n");
  EXPECT_EQ(board.snapshot(), before);
}

// A board of root's that the run, as nobody, may not write: the cause names both, and the way on.
const std::string kRootsBoard =
    " (the run works as nobody, and root owns the board <board>: run the job as root (runuser -u "
    "root --, or User=root in its unit))";

// The second line is the colour bulletin, the third the plain one. With --drive=C:/nonexistent the
// second becomes /nonexistent/BBS/GFILES/TOPTEN.ANS.
const std::string kDosBulletin = "reserved\r\nC:\\BBS\\GFILES\\TOPTEN.ANS\r\nTOPTEN.ASC\r\n";

INSTANTIATE_TEST_SUITE_P(
    Run, WalkCauses,
    ::testing::Values(
        CauseCase{"AWritableBulletinInADirectoryThatIsNot",
                  [](const Board& board) {
                    board.write("bulletin.cfg", "reserved\r\ngfiles/TOPTEN.ANS\r\nTOPTEN.ASC\r\n");
                    board.write("gfiles/TOPTEN.ANS", kOldColour);
                    giveToNobody(board);
                    fs::permissions(board.root(), fs::perms(0755));
                    fs::permissions(board.root() / "gfiles", fs::perms(0555));
                  },
                  {"bulletin.cfg"},
                  true,
                  "cannot create colour bulletin gfiles/TOPTEN.ANS: cannot write in directory "
                  "<board>/gfiles, which nobody owns: Permission denied (the run works as "
                  "nobody, the owner of <board>)"},
        CauseCase{
            "ABoardOfAnotherAccount",
            [](const Board& board) { fs::permissions(board.root(), fs::perms(0755)); },
            {"bulletin.cfg"},
            true,
            "tobulletin-shell: cannot create output file userlist.txt: cannot write in directory "
            "<board>, which root owns: Permission denied" +
                kRootsBoard},
        CauseCase{"ADirectoryMissingUnderTheDrive",
                  [](const Board& board) {
                    board.write("bulletin.cfg", kDosBulletin);
                    board.write("drive/BBS/notes.txt", "no GFILES here");
                  },
                  {"--drive=C:<board>/drive", "bulletin.cfg"},
                  false,
                  "cannot create colour bulletin C:\\BBS\\GFILES\\TOPTEN.ANS "
                  "(<board>/drive/BBS/GFILES/TOPTEN.ANS): cannot find GFILES in "
                  "<board>/drive/BBS: No such file or directory"},
        CauseCase{"AStartDirectoryThatCanBeEnteredButNotRead",
                  [](const Board& board) { fs::permissions(board.root(), fs::perms(0733)); },
                  {"BULLETIN.CFG"},
                  true,
                  "cannot open configuration file BULLETIN.CFG: cannot read directory <board>: "
                  "Permission denied" +
                      kRootsBoard}),
    [](const ::testing::TestParamInfo<CauseCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tobulletin::testing
