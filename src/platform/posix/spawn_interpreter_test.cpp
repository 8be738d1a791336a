/*
 * Runs SpawnInterpreter on real shell scripts written to temporary directories and checks whether
 * the run throws and with what text. The parameterised cases write one script each and run it as
 * the board's interpreter or as a listing helper; the tests after them cover a program that does
 * not exist and work done while the child runs. A helper's exit status decides whether its run
 * throws, so a script that checks something itself exits 1 when the check fails.
 */
#include "platform/posix/spawn_interpreter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/run_failure.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;
using Kind = InterpreterProgram::Kind;

struct ChildCase {
  const char* name;
  Kind kind;
  std::string script;  // the body of a /bin/sh script
  std::string cause;   // of the RunFailure, with "PROGRAM" for the script's path; empty for none
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // bytes.
  friend void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.name; }
};

class ChildEnds : public ::testing::TestWithParam<ChildCase> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "spawn.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  /// Runs the case's script as the case's kind of interpreter; the failure's text or "".
  std::string causeOfRun(std::string& program) const {
    program = (directory_ / "interpreter.sh").string();
    // The temporary stream closes the file at the end of this statement; a script still open for
    // writing could be incomplete or refused as busy when started.
    std::ofstream(program) << "#!/bin/sh\n" << GetParam().script;
    fs::permissions(program, fs::perms::owner_all);
    try {
      SpawnInterpreter().run({program, GetParam().kind}, {"/C", "dir"}, [] {});
    } catch (const RunFailure& failure) {
      return failure.what();
    }
    return "";
  }

 private:
  fs::path directory_;
};

TEST_P(ChildEnds, OnlyTheListingHelperIsHeldToItsExitStatusAndNamesItsOwnCause) {
  std::string program;
  const std::string cause = causeOfRun(program);
  std::string expected = GetParam().cause;
  // The script's path is known only once its directory exists, so it is filled in here; 7 is the
  // length of "PROGRAM".
  if (const auto at = expected.find("PROGRAM"); at != std::string::npos)
    expected.replace(at, 7, program);
  EXPECT_EQ(cause, expected);
}

// HelperNamingItsCause ends its output in "\r\n\n" after an earlier line: the trailing line ends
// are stripped and "first" is dropped, which leaves the cause alone. HelperEndingWell shows that
// error output without a failing status throws nothing.
INSTANTIATE_TEST_SUITE_P(
    Spawn, ChildEnds,
    ::testing::Values(
        ChildCase{"BoardInterpreterFailing", Kind::board, "exit 1\n", ""},
        ChildCase{"HelperEndingWell", Kind::listingHelper, "echo note >&2\n", ""},
        ChildCase{"HelperNamingItsCause", Kind::listingHelper,
                  "echo first >&2\nprintf 'tobulletin-shell: the cause\\r\\n\\n' >&2\nexit 1\n",
                  "tobulletin-shell: the cause"},
        ChildCase{"HelperFailingSilently", Kind::listingHelper, "exit 3\n",
                  "listing helper PROGRAM failed with exit status 3"},
        ChildCase{"HelperKilled", Kind::listingHelper, "kill -KILL $$\n",
                  "listing helper PROGRAM was ended by signal Killed"},
        ChildCase{"ArgumentsReachTheChild", Kind::listingHelper,
                  "[ \"$1 $2\" = \"/C dir\" ] || exit 1\n", ""}),
    [](const ::testing::TestParamInfo<ChildCase>& param) { return std::string(param.param.name); });

// Uses the board's kind, whose exit status is ignored, to show that a failed start still throws.
TEST(SpawnInterpreter, AProgramThatCannotBeStartedFails) {
  EXPECT_THROW(SpawnInterpreter().run({"/no/such", Kind::board}, {}, [] {}), RunFailure);
}

TEST(SpawnInterpreter, DoesWhatTheRunDoesMeanwhileWhileTheChildRuns) {
  std::string pattern = (fs::temp_directory_path() / "spawn.XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path program = fs::path(pattern) / "helper.sh";
  // The helper ends well only once it sees what the run did meanwhile, within five seconds.
  std::ofstream(program) << "#!/bin/sh\nfor i in $(seq 100); do\n"
                            "  [ -e \"$0.seen\" ] && exit 0\n  sleep 0.05\ndone\nexit 1\n";
  fs::permissions(program, fs::perms::owner_all);
  // Were the callback called only after the child had ended, the script would never find the file,
  // and its exit status 1 would make the run throw.
  EXPECT_NO_THROW(SpawnInterpreter().run({program.string(), Kind::listingHelper}, {},
                                         [&] { std::ofstream(program.string() + ".seen"); }));
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace tobulletin
