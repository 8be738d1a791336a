/*
 * Checks both steps of reading the helper's command line, each with a table of cases: from
 * arguments to command text, and from command text to a DirCommand. In both tables std::nullopt
 * stands for a line that is refused.
 */
#include "shell/dir_command.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

struct TextCase {
  std::vector<std::string> arguments;
  std::optional<std::string> expected;
  // GoogleTest finds this by argument lookup and uses it to name a failing case. The brackets keep
  // [/C dir users] apart from [/C][dir][users].
  friend void PrintTo(const TextCase& c, std::ostream* out) {
    for (const std::string& argument : c.arguments) *out << '[' << argument << ']';
  }
};

class CommandTextOf : public ::testing::TestWithParam<TextCase> {};

TEST_P(CommandTextOf, TakesWhatFollowsSlashC) {
  EXPECT_EQ(commandTextOf(GetParam().arguments), GetParam().expected);
}

// The same command must come out whether it arrives as one argument, two or several. A lone "/C"
// gives an empty text, which is not the same as nothing: the invocation was well formed but holds
// no command.
INSTANTIATE_TEST_SUITE_P(Invocations, CommandTextOf,
                         ::testing::Values(TextCase{{"/C", "dir users\\*.dat >userlist.txt"},
                                                    "dir users\\*.dat >userlist.txt"},
                                           TextCase{{"/c", "dir users"}, "dir users"},
                                           TextCase{{"/C", "dir", "users\\*.dat", ">userlist.txt"},
                                                    "dir users\\*.dat >userlist.txt"},
                                           TextCase{{"/C dir users"}, "dir users"},
                                           TextCase{{"/C"}, ""},
                                           TextCase{{"dir", "users"}, std::nullopt},
                                           TextCase{{"/K", "dir"}, std::nullopt},
                                           TextCase{{}, std::nullopt}));

struct ParseCase {
  const char* text;
  std::optional<DirCommand> expected;
  friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class ParseDirCommand : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDirCommand, SplitsPatternAndRedirection) {
  // Compares all three fields through DirCommand's defaulted equality.
  EXPECT_EQ(parseDirCommand(GetParam().text), GetParam().expected);
}

// The redirection may touch the pattern, stand apart from it or come before the command. "dir
// users" takes "users" as a name to match in ".", since only a slash makes a directory: "dir
// users\" gives directory "users" and an empty name.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParseDirCommand,
    ::testing::Values(
        ParseCase{"dir users\\*.dat >userlist.txt", DirCommand{"users", "*.dat", "userlist.txt"}},
        ParseCase{"DIR users\\*.dat>userlist.txt", DirCommand{"users", "*.dat", "userlist.txt"}},
        ParseCase{"Dir users\\*.dat > userlist.txt", DirCommand{"users", "*.dat", "userlist.txt"}},
        ParseCase{">out\\list.txt dir users\\*.dat", DirCommand{"users", "*.dat", "out/list.txt"}},
        ParseCase{"  dir\tusers\\*.dat  ", DirCommand{"users", "*.dat", std::nullopt}},
        ParseCase{"dir users\\old\\*.dat", DirCommand{"users/old", "*.dat", std::nullopt}},
        ParseCase{"dir users\\", DirCommand{"users", "", std::nullopt}},
        ParseCase{"dir \\*.dat", DirCommand{"/", "*.dat", std::nullopt}},
        ParseCase{"dir *.dat", DirCommand{".", "*.dat", std::nullopt}},
        ParseCase{"dir users", DirCommand{".", "users", std::nullopt}},
        ParseCase{"dir", DirCommand{".", "", std::nullopt}},
        ParseCase{"dir >list", DirCommand{".", "", "list"}}, ParseCase{"", std::nullopt},
        ParseCase{"copy a b", std::nullopt}, ParseCase{"dirx users", std::nullopt},
        ParseCase{"dir users extra", std::nullopt}, ParseCase{"dir users >", std::nullopt},
        ParseCase{"dir users >>list", std::nullopt}, ParseCase{"dir users >a >b", std::nullopt}));

}  // namespace
}  // namespace tobulletin
