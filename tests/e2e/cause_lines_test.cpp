// The one line a failure leaves on standard error: it names what the sysop must change, and
// is plain text whatever the board's files hold. Outputs that name a file the run reads, or
// one another, end the run before it writes anything, and the line names both.
#include <gtest/gtest.h>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

// Each row of the tables below is one run that must fail. The test builds a fresh nightly board,
// runs the program with the row's arguments, and compares the exit status and the complete
// standard error with the row; the board is compared before and after, so a file left behind fails
// the row too. The builders collision and failure add the program's prefix, the final newline and
// status 1. The usage error spells out its own CauseLine because it ends with status 2 and has a
// second line.
struct CauseLine {
  const char* name;
  std::string bulletins;  // the configuration's bulletin lines; empty for the nightly board's
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  int status;
  std::string line;
};

class Cause : public ::testing::TestWithParam<CauseLine> {};

TEST_P(Cause, IsOneWholePlainLineAndTheBoardStaysAsItWas) {
  const CauseLine& cause = GetParam();
  const Board board;
  writeNightlyBoard(board);
  if (!cause.bulletins.empty()) board.write("bulletin.cfg", "reserved\r\n" + cause.bulletins);
  // One row sends an edition through this link. It is made before the snapshot, so it does not
  // count as a change, and its relative target resolves in the link's own directory.
  std::filesystem::create_symlink("TOPTEN.ANS", board.root() / "colour.link");
  const auto before = board.snapshot();
  const ProgramResult result =
      board.run(TOBULLETIN_PROGRAM,
                {.arguments = cause.arguments, .input = "k", .environment = cause.environment});
  EXPECT_EQ(result.status, cause.status);
  // Equality rather than a search, so a second message or an unescaped control byte fails the row.
  EXPECT_EQ(result.err, board.withRoot(cause.line));
  EXPECT_EQ(board.snapshot(), before);
}

/// An output on another file: the trap, after every player was read.
CauseLine collision(const char* name, std::string bulletins, std::vector<std::string> options,
                    const std::string& cause) {
  // Options go ahead of the configuration file; a row without options runs with the file alone.
  options.push_back("bulletin.cfg");
  return {name, std::move(bulletins), std::move(options), {}, 1, "tobulletin: " + cause + "\n"};
}

/// A failure of the run itself, which names the thing to mend.
CauseLine failure(const char* name, std::string bulletins, std::vector<std::string> arguments,
                  const std::string& cause, std::map<std::string, std::string> environment = {}) {
  return {name, std::move(bulletins),         std::move(arguments), std::move(environment),
          1,    "tobulletin: " + cause + "\n"};
}

// gtest builds the test's name from this, so a row's name must be unique in its table and hold
// only letters and digits.
std::string nameOf(const ::testing::TestParamInfo<CauseLine>& row) {
  return row.param.name;
}

/// Names a row in gtest's messages, in place of its bytes.
void PrintTo(const CauseLine& row, std::ostream* out) {
  *out << row.name;
}

// Empty bulletins keep the nightly configuration. Where both bulletins share one file by letter
// case, the expected line names the plain one, the later of the two; USERS likewise has to be
// recognised as the directory users.
INSTANTIATE_TEST_SUITE_P(
    OutputsThatCollide, Cause,
    ::testing::Values(
        collision("WebEditionOnTheColourBulletin", {}, {"--html=TOPTEN.ANS"},
                  "the HTML edition TOPTEN.ANS is the colour bulletin"),
        collision("ScriptEditionOnThePlainBulletin", {}, {"--json=TOPTEN.ASC"},
                  "the JSON edition TOPTEN.ASC is the plain bulletin"),
        collision("EditionThroughALinkToABulletin", {}, {"--html=colour.link"},
                  "the HTML edition colour.link is the colour bulletin TOPTEN.ANS"),
        collision("BothEditionsOnOneNewFile", {}, {"--html=new.html", "--json=new.html"},
                  "the JSON edition new.html is the HTML edition"),
        collision("ScriptEditionOnTheConfiguration", {}, {"--json=bulletin.cfg"},
                  "the JSON edition bulletin.cfg is the configuration file bulletin.cfg"),
        collision("EditionOnBulletinsThatShareAFile", "TOPTEN.ANS\r\ntopten.ans\r\n",
                  {"--html=TOPTEN.ANS"},
                  "the HTML edition TOPTEN.ANS is the plain bulletin topten.ans"),
        collision("EditionOnAPlayerFile", {}, {"--json=users/KESTREL.DAT"},
                  "the JSON edition users/KESTREL.DAT lies in the player directory users, "
                  "among the player files"),
        collision("PlainBulletinOnThePlayerDirectory", "TOPTEN.ANS\r\nUSERS\r\n", {},
                  "the plain bulletin USERS is the player directory users")),
    nameOf);

const std::string kEscapes = "\x1b]0;owned\a\x1b[2J";
// The same bytes as the program must print them, each control byte as a backslash and three octal
// digits: 0x1b becomes \033 and 0x07 becomes \007.
const std::string kEscapesShown = "\\033]0;owned\\007\\033[2J";

INSTANTIATE_TEST_SUITE_P(
    Failures, Cause,
    ::testing::Values(
        failure("AComspecThatMakesNoListingIsNamedWithTheWayPastIt", {}, {"bulletin.cfg"},
                "the COMSPEC interpreter /bin/true made no listing file userlist.txt: it must run "
                "the command dir users\\*.dat >userlist.txt; without COMSPEC, the run uses its "
                "own listing helper",
                {{"COMSPEC", "/bin/true"}}),
        failure("TheStartDirectoryAsABulletinIsNamedDot", ".\r\nTOPTEN.ASC\r\n", {"bulletin.cfg"},
                "cannot create colour bulletin .: Is a directory"),
        failure("ControlBytesInTheConfigurationsPath", {}, {"bulletin" + kEscapes + ".cfg"},
                "no configuration file bulletin" + kEscapesShown +
                    ".cfg in the start directory <board>: start in the board's directory, or "
                    "name it with -C DIR"),
        failure("ControlBytesInABulletinPathTheConfigurationHolds",
                "x" + kEscapes + "/TOPTEN.ANS\r\nTOPTEN.ASC\r\n", {"bulletin.cfg"},
                "line 2 of configuration file bulletin.cfg (the colour bulletin's path) holds the "
                "control byte \\033, which no DOS file name may hold: x" +
                    kEscapesShown + "/TOPTEN.ANS"),
        failure("ControlBytesInTheDirectoryOfDashC", {}, {"-C", kEscapes, "bulletin.cfg"},
                "cannot enter directory " + kEscapesShown +
                    ", given with -C: No such file or directory"),
        CauseLine{"ControlBytesInAUsageError",
                  {},
                  {"--" + kEscapes},
                  {},
                  2,
                  "tobulletin: unrecognized option '--" + kEscapesShown +
                      "'\nTry 'tobulletin --help' for more information.\n"}),
    nameOf);

}  // namespace
}  // namespace tobulletin::testing
