#include "base/run_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tobulletin {
namespace {

// A refusal names the account the run works as beside the board's owner, and where what it
// refused is the owner's, the run as the owner that would not be refused.
TEST(RefusalReason, NamesTheAccountAndTheBoardsOwnerAndTheWayOn) {
  const struct {
    const char* worker;
    const char* owner;
    const char* entryOwner;
    int error;
    std::string reason;
  } cases[] = {
      {"bbs", "bbs", "bbs", EACCES, "Permission denied (the run works as bbs, the owner of /b)"},
      {"alice", "bbs", "root", EACCES,
       "Permission denied (the run works as alice, and bbs owns the board /b)"},
      {"alice", "bbs", "bbs", EPERM,
       "Operation not permitted (the run works as alice, and bbs owns the board /b: run the job "
       "as bbs (runuser -u bbs --, or User=bbs in its unit))"},
      {"alice", "", "bbs", EACCES, "Permission denied (the run works as alice)"},
      {"alice", "bbs", "bbs", ENOENT, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    noteWhoTheRunWorksAs(c.worker, c.owner, "/b");
    EXPECT_EQ(refusalReason(c.error, c.entryOwner), c.reason);
  }
  noteWhoTheRunWorksAs({}, {}, {});
  EXPECT_EQ(systemReason(EACCES), "Permission denied");
}

}  // namespace
}  // namespace tobulletin
