#include "input/listing_command.h"

#include <gtest/gtest.h>

#include "platform/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

TEST(CommandInterpreterPath, TakesTheFirstEntryThatBeginsExactlyWithComspec) {
  EXPECT_EQ(commandInterpreterPath(
                {"PATH=/bin", "comspec=/lower", "COMSPECX=/x", "COMSPEC=/first", "COMSPEC=/second"},
                "helper"),
            "/first");
  EXPECT_EQ(commandInterpreterPath({"PATH=/bin", "comspec=/lower"}, "helper"), "helper");
  EXPECT_EQ(commandInterpreterPath({"COMSPEC="}, "helper"), "");
}

TEST(RunListingCommand, PassesSlashCAndTheTextAndRefusesALongText) {
  testing::FakeInterpreter interpreter;
  runListingCommand(interpreter, "/bin/cmd", std::string(124, 'x'));
  ASSERT_EQ(interpreter.calls.size(), 1u);
  EXPECT_EQ(interpreter.calls[0][1], "/C");
  EXPECT_EQ(interpreter.calls[0][2], std::string(124, 'x'));
  EXPECT_THROW(runListingCommand(interpreter, "/bin/cmd", std::string(125, 'x')), RunFailure);
  EXPECT_EQ(interpreter.calls.size(), 1u);
}

}  // namespace
}  // namespace tobulletin
