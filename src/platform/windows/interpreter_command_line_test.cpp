/*
 * Runs the command line builder over a table of cases and compares the whole line, so that one
 * blank or quote too many fails.
 */
#include "platform/windows/interpreter_command_line.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

// A row of the table: the two inputs, the exact line they must give, and a name that GoogleTest
// uses in the test's own, so it must be unique and hold no blanks or punctuation.
struct CommandLineCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* expected;
};

class InterpreterCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(InterpreterCommandLineTest, QuotesTheProgramAndGivesTheCommandAfterSlashSWhole) {
  const CommandLineCase& c = GetParam();
  EXPECT_EQ(interpreterCommandLine(c.program, c.arguments), c.expected);
}

// The rows show that quotes inside the command are neither doubled nor escaped, that "/Q" stays
// ahead of the added "/S", that "/c" comes out as "/C", and that without arguments the line ends
// at the program's closing quote, with no blank after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpreterCommandLineTest,
    ::testing::Values(
        CommandLineCase{
            "TheListing",
            "C:\\Windows\\System32\\cmd.exe",
            {"/C", "dir users\\*.dat >userlist.txt"},
            "\"C:\\Windows\\System32\\cmd.exe\" /S /C \"dir users\\*.dat >userlist.txt\""},
        CommandLineCase{"AProgramPathWithBlanks",
                        "C:\\Program Files\\Board Tools\\cmd.exe",
                        {"/C", "dir"},
                        "\"C:\\Program Files\\Board Tools\\cmd.exe\" /S /C \"dir\""},
        CommandLineCase{"QuotesInTheCommandStayAsWritten",
                        "C:\\cmd.exe",
                        {"/C", "dir \"users dir\\*.dat\" >\"user list.txt\""},
                        "\"C:\\cmd.exe\" /S /C \"dir \"users dir\\*.dat\" >\"user list.txt\"\""},
        CommandLineCase{"AnOptionBeforeSlashC",
                        "C:\\cmd.exe",
                        {"/Q", "/C", "dir"},
                        "\"C:\\cmd.exe\" /Q /S /C \"dir\""},
        CommandLineCase{
            "SlashCInLowerCase", "C:\\cmd.exe", {"/c", "dir"}, "\"C:\\cmd.exe\" /S /C \"dir\""},
        CommandLineCase{"WordsAfterSlashCAreOneCommand",
                        "C:\\cmd.exe",
                        {"/C", "dir", "users"},
                        "\"C:\\cmd.exe\" /S /C \"dir users\""},
        CommandLineCase{"NoCommand", "C:\\cmd.exe", {}, "\"C:\\cmd.exe\""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& param) {
      // Makes a failure report end in the row's name, such as "/NoCommand", instead of its index.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace tobulletin
