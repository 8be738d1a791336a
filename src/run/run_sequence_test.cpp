#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace tobulletin {
namespace {

const std::string kTrap =
    "\a\aEither the config file was not found or it is not set up properly! Fix it!\r\n";

TEST(RunSequence, AFailureRunsTheTrapOnceAndEndsWithStatus1) {
  testing::FakePlatform platform;
  const int status = runSequence({"", {}, "helper"}, platform.services);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(platform.console.cleared);
  EXPECT_EQ(platform.console.text, kTrap);
  EXPECT_EQ(platform.console.pausedFor.count(), 4011);
  ASSERT_EQ(platform.console.diagnostics.size(), 1u);
  EXPECT_EQ(platform.console.diagnostics[0],
            "tobulletin: no configuration file was named on the command line");
}

}  // namespace
}  // namespace tobulletin
