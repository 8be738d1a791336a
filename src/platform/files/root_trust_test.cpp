/*
 * Checks which owner, group and mode combinations are refused, and the exact message of each
 * refusal. Each case fills a stat structure by hand, so the test needs neither root nor a real
 * file. Expected names come from userName and groupName, so they hold whether or not the machine
 * knows id 65534.
 */
#include "platform/files/root_trust.h"

#include <gtest/gtest.h>

#include "platform/run_failure.h"
#include "platform/user_database.h"

namespace tobulletin {
namespace {

constexpr const char* kGoOn =
    ", and a run as root takes its orders only from what no other account can change: ";
constexpr const char* kOrDrop =
    ", or let the board's user own the start directory, so that the run works as that user";

TEST(RootTrust, RefusesWhatAnotherAccountCouldChangeAndSaysHowToGoOn) {
  const uid_t other = 65534;
  const gid_t otherGroup = 65534;
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string cause;  // empty: taken
  } cases[] = {
      {"root's, for root alone", 0, 0, 0100644, ""},
      {"written by root's group", 0, 0, 0100664, ""},
      {"another owner", other, 0, 0100644,
       "belongs to " + userName(other) + kGoOn + "chown root bulletin.cfg"},
      {"written by another group", 0, otherGroup, 0100664,
       "may be written by group " + groupName(otherGroup) + " (mode 0664)" + kGoOn +
           "chmod go-w bulletin.cfg"},
      {"written by anyone", 0, 0, 0100646,
       std::string("may be written by any account (mode 0646)") + kGoOn +
           "chmod go-w bulletin.cfg"},
      {"written by anyone, sticky", 0, 0, 0101777,
       std::string("may be written by any account (mode 1777)") + kGoOn +
           "chmod go-w bulletin.cfg"},
  };
  // An empty cause expects no exception; a wrongful refusal still fails below, since its message
  // never equals the bare prefix and suffix.
  for (const auto& c : cases) {
    // Zeroed first, so the fields that no case sets are not left indeterminate.
    struct stat status {};
    status.st_uid = c.owner;
    status.st_gid = c.group;
    status.st_mode = c.mode;
    try {
      refuseChangeableByOthers(status, "configuration file", "bulletin.cfg");
      // Reached only when nothing was thrown, which is right only for an empty cause.
      EXPECT_EQ(c.cause, "") << c.what << " was taken";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.what(), "configuration file bulletin.cfg " + c.cause + kOrDrop) << c.what;
    }
  }
}

}  // namespace
}  // namespace tobulletin
