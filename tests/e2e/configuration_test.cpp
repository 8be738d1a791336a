// The run up to its configuration, as a sysop or cron sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

// One row of the table below: a board that is empty but for BULLETIN.CFG, the command line to run
// there, and the error line it must end with. An absent `file` and an empty one are different
// cases: std::nullopt writes no file, while "" writes a file of no bytes, which has a message of
// its own. `cause` is the text between "tobulletin: " and the line's end. It may hold <board>,
// since the whole expected line goes through Board::withRoot first.
struct BadConfiguration {
  // Ends the name of the test, so it must be unique in the table and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> file;  // BULLETIN.CFG's bytes, if it exists
  const char* cause;
  // GoogleTest finds this by argument-dependent lookup and prints the row as its name; without it
  // a failure would show the struct as raw bytes.
  friend void PrintTo(const BadConfiguration& c, std::ostream* out) { *out << c.name; }
};

class BadConfigurationRuns : public ::testing::TestWithParam<BadConfiguration> {};

TEST_P(BadConfigurationRuns, RingTwiceShowTheMessageNameTheCauseAndExit1) {
  Board board;
  if (GetParam().file) board.write("bulletin.cfg", *GetParam().file);
  // Taken after the configuration is written, so a difference at the end can only come from the
  // run itself.
  const auto before = board.snapshot();
  // A byte waiting on standard input ends the pause at once.
  const ProgramResult result =
      board.run(TOBULLETIN_PROGRAM, {.arguments = GetParam().arguments, .input = "k"});
  EXPECT_EQ(result.out, kTrapOutput);
  // Compares the whole of standard error, so a second line or a repeated cause fails too.
  EXPECT_EQ(result.err, board.withRoot(std::string("tobulletin: ") + GetParam().cause + "\n"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(board.snapshot(), before);
  EXPECT_FALSE(board.exists(kLockFile));  // a run that found no board leaves no lock
}

INSTANTIATE_TEST_SUITE_P(
    Configuration, BadConfigurationRuns,
    ::testing::Values(
        BadConfiguration{
            "NoArgument", {}, std::nullopt, "no configuration file was named on the command line"},
        BadConfiguration{"MissingFile",
                         {"missing.cfg"},
                         std::nullopt,
                         "no configuration file missing.cfg in the start directory <board>: "
                         "start in the board's directory, or name it with -C DIR"},
        BadConfiguration{"MissingFileInADirectory",
                         {"cfg/missing.cfg"},
                         std::nullopt,
                         "cannot open configuration file cfg/missing.cfg: cannot find CFG in "
                         "<board>: No such file or directory"},
        BadConfiguration{"TwoFieldsOnly",
                         {"bulletin.cfg"},
                         "x\r\nTOP.ANS\r\n",
                         "configuration file bulletin.cfg ends after line 2; line 3 should name "
                         "the plain bulletin"},
        BadConfiguration{"OneLineWithoutItsEnd",
                         {"bulletin.cfg"},
                         "x",
                         "configuration file bulletin.cfg ends after line 1; line 2 should name "
                         "the colour bulletin"},
        BadConfiguration{"EmptyFile",
                         {"bulletin.cfg"},
                         "",
                         "configuration file bulletin.cfg is empty; line 1 should hold a first "
                         "field, which is not used"},
        BadConfiguration{"EmptyColourLine",
                         {"bulletin.cfg"},
                         "x\r\n\r\nTOP.ASC\r\n",
                         "line 2 of configuration file bulletin.cfg (the colour bulletin's path) "
                         "is empty"},
        BadConfiguration{"TrailingTabInThePlainPath",
                         {"bulletin.cfg"},
                         "x\r\nTOP.ANS\r\nC:\\BBS\\GFILES\\TOPTEN.ASC\t\r\n",
                         "line 3 of configuration file bulletin.cfg (the plain bulletin's path) "
                         "holds the control byte \\011, which no DOS file name may hold: "
                         "C:\\BBS\\GFILES\\TOPTEN.ASC\\011"},
        BadConfiguration{"EscapeInTheColourPath",
                         {"bulletin.cfg"},
                         "x,\"TOP\x1b[2J.ANS\",TOP.ASC\r\n",
                         "line 1 of configuration file bulletin.cfg (the colour bulletin's path) "
                         "holds the control byte \\033, which no DOS file name may hold: "
                         "TOP\\033[2J.ANS"},
        BadConfiguration{"SavedAsUtf16",
                         {"bulletin.cfg"},
                         std::string("\xff\xfex\0\r\0\n\0T\0.\0A\0\r\0\n\0T\0.\0B\0\r\0\n\0", 28),
                         "configuration file bulletin.cfg starts with a UTF-16 byte-order mark; "
                         "save it as plain text, one byte a character"}),
    [](const ::testing::TestParamInfo<BadConfiguration>& param) {
      return std::string(param.param.name);
    });

// The program gets no argument, so it ends through the trap. `cat` then copies whatever is left on
// the same pipe, and the "k" after the trap's output shows that the pause saw the byte without
// reading it.
TEST(ConfigurationRun, AKeyWaitingInAPipeEndsThePauseAndStaysForTheNextReader) {
  Board board;
  const auto start = std::chrono::steady_clock::now();
  // The word after the -c script becomes the shell's $0, which spares quoting the program's path
  // inside the script.
  const ProgramResult result =
      board.run("/bin/sh", {.arguments = {"-c", "\"$0\"; cat", TOBULLETIN_PROGRAM}, .input = "k"});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.out, kTrapOutput + "k");
  EXPECT_LT(elapsed, std::chrono::seconds(3));  // the full pause is 4 seconds
}

TEST(ConfigurationRun, HelpAndVersionNeedNoBoard) {
  Board board;
  const ProgramResult help = board.run(TOBULLETIN_PROGRAM, {.arguments = {"--help"}});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tobulletin [OPTION]... CONFIGURATION-FILE\n"));
  // "--  " has two spaces after it to match the help's entry for the bare "--"; without them any
  // long option would satisfy the search.
  for (const char* option : {"--directory=DIR", "--drive=LETTER:DIR", "--html=FILE", "--json=FILE",
                             "--exclude=NAME", "--quiet", "--help", "--version", "--  "})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_TRUE(help.out.ends_with(
      "\n\nThe manual, man tobulletin, describes the files and the exit status in full.\n"))
      << help.out;

  // The copyright line names the year and holder of the licence file's "Copyright (c)" line.
  std::ifstream licenceFile(TOBULLETIN_SOURCE_DIR "/LICENSE");
  // The empty braces make the end-of-stream iterator. A licence that cannot be opened reads as "",
  // which the next assertion catches.
  const std::string licence{std::istreambuf_iterator<char>(licenceFile), {}};
  ASSERT_TRUE(licence.starts_with("MIT License\n"));
  const std::size_t copyright = licence.find("Copyright (c) ");
  ASSERT_NE(copyright, std::string::npos);
  const std::size_t holder = copyright + std::string_view("Copyright (c) ").size();
  const std::string yearAndHolder = licence.substr(holder, licence.find('\n', holder) - holder);

  const ProgramResult version = board.run(TOBULLETIN_PROGRAM, {.arguments = {"-V"}});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tobulletin " TOBULLETIN_VERSION "\nCopyright (C) " + yearAndHolder +
                             "\n"
                             "License MIT: <https://opensource.org/licenses/MIT>.\n"
                             "This is free software: you are free to change and redistribute it.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n");
  EXPECT_TRUE(version.err.empty());
}

TEST(ConfigurationRun, AUsageErrorExits2WithoutTheTrap) {
  Board board;
  const auto before = board.snapshot();
  // An unknown option, a known one in the wrong case, and one that lacks its required value.
  for (const char* wrong : {"--x", "--HELP", "--html"}) {
    const ProgramResult result = board.run(TOBULLETIN_PROGRAM, {.arguments = {wrong}});
    EXPECT_EQ(result.status, 2) << wrong;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Try 'tobulletin --help' for more information.\n"),
              std::string::npos);
  }
  EXPECT_EQ(board.run(TOBULLETIN_PROGRAM, {.arguments = {"--x"}}).err,
            "tobulletin: unrecognized option '--x'\n"
            "Try 'tobulletin --help' for more information.\n");
  // A unique prefix would do for a long option, but --h begins both --help and --html, so it is
  // refused even though a configuration file is named.
  EXPECT_EQ(board.run(TOBULLETIN_PROGRAM, {.arguments = {"--h", "bulletin.cfg"}}).err,
            "tobulletin: option '--h' is ambiguous; possibilities: '--help' '--html'\n"
            "Try 'tobulletin --help' for more information.\n");
  EXPECT_EQ(board.snapshot(), before);
}

TEST(ConfigurationRun, OnlyATerminalIsCleared) {
  Board board;
  const std::string shown = board.runOnTerminal(TOBULLETIN_PROGRAM, {}, "k");
  // Resets the colours, moves to row 24 at the far right (a terminal stops at its last column),
  // erases from the top of the screen to there, and moves the cursor home. The erase depends on
  // the move before it.
  EXPECT_NE(shown.find("\x1b[0m\x1b[24;9999H\x1b[1J\x1b[1;1H"), std::string::npos) << shown;
  // The same trap with output to a pipe: not one escape byte may reach it.
  const ProgramResult redirected = board.run(TOBULLETIN_PROGRAM, {.input = "k"});
  EXPECT_EQ(redirected.out.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace tobulletin::testing
