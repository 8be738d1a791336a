/*
 * Checks the choice of interpreter with small made-up environments, and the arguments and length
 * limit of a run with a fake interpreter that records its calls.
 */
#include "input/listing_command.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

using Kind = InterpreterProgram::Kind;

/// The path, then "board" or "helper" for the kind.
std::vector<std::string> chosen(const std::vector<std::string>& environment) {
  const InterpreterProgram program = commandInterpreter(environment, "helper");
  return {program.path, program.kind == Kind::board ? "board" : "helper"};
}

using Chosen = std::vector<std::string>;

TEST(CommandInterpreter, TakesTheFirstEntryThatBeginsExactlyWithComspecOrElseOrWhenEmptyTheHelper) {
  EXPECT_EQ(
      chosen({"PATH=/bin", "comspec=/lower", "COMSPECX=/x", "COMSPEC=/first", "COMSPEC=/second"}),
      (Chosen{"/first", "board"}));
  EXPECT_EQ(chosen({"PATH=/bin", "comspec=/lower"}), (Chosen{"helper", "helper"}));
  // An empty first entry ends the search, so the filled one after it must not be taken.
  EXPECT_EQ(chosen({"COMSPEC=", "COMSPEC=/second"}), (Chosen{"helper", "helper"}));
}

TEST(RunListingCommand, PassesSlashCAndTheTextAndRefusesALongText) {
  testing::FakeInterpreter interpreter;
  runListingCommand(interpreter, {"/bin/cmd"}, std::string(124, 'x'), [] {});
  ASSERT_EQ(interpreter.calls.size(), 1u);
  // The arguments begin at index 1 of a recorded call.
  EXPECT_EQ(interpreter.calls[0][1], "/C");
  EXPECT_EQ(interpreter.calls[0][2], std::string(124, 'x'));
  EXPECT_THROW(runListingCommand(interpreter, {"/bin/cmd"}, std::string(125, 'x'), [] {}),
               RunFailure);
  // The count is still one: the text of 125 characters was refused before it reached the
  // interpreter.
  EXPECT_EQ(interpreter.calls.size(), 1u);
}

}  // namespace
}  // namespace tobulletin
