/*
 * Checks what RootTrust refuses and how it words it, calling refuseUntrustedFile with struct stat
 * values filled in by hand, so no file of a foreign owner has to exist. The first test runs a
 * table of owners, groups and modes against real directories and compares the cause alone; the
 * second compares the whole message, since there the remedy is what varies. A call that returns
 * means the entry was taken. The expected texts need a machine whose user database calls id 0
 * root.
 */
#include "platform/posix/root_trust.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/run_failure.h"
#include "platform/posix/file_descriptor.h"
#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

constexpr uid_t kBoardOwner = 65534;
constexpr uid_t kStranger = 54321;  // no entry in the user database

// "/" and /tmp are root's, /tmp sticky for every account, as Debian lays them out.
TEST(RootTrust, TakesOnlyWhatRootAndTheBoardsOwnerAloneMayChange) {
  const struct {
    const char* what;
    uid_t trusted;  // the board's owner
    uid_t user;
    gid_t group;
    // Octal as stat reports it: 0100000 marks a regular file and the rest are its permissions, so
    // 0100664 appears as mode 0664 in the text.
    mode_t mode;
    const char* directory;
    std::string problem;  // empty: taken
  } cases[] = {
      {"root's, on root's board", 0, 0, 0, 0100644, "/", ""},
      {"written by root's group, on root's board", 0, 0, 0, 0100664, "/", ""},
      {"the owner's, on the owner's board", kBoardOwner, kBoardOwner, 0, 0100644, "/", ""},
      {"root's, on the owner's board", kBoardOwner, 0, 0, 0100644, "/", ""},
      {"root's in sticky /tmp", 0, 0, 0, 0100644, "/tmp", ""},
      {"the owner's in sticky /tmp", kBoardOwner, kBoardOwner, 0, 0100600, "/tmp", ""},
      {"written by root's group, on the owner's board", kBoardOwner, 0, 0, 0100664, "/",
       "may be written by group root (owner root, group root, mode 0664)"},
      {"another owner", 0, kStranger, 0, 0100644, "/",
       "belongs to user 54321 (owner user 54321, group root, mode 0644)"},
      {"another owner, on the owner's board", kBoardOwner, kStranger, 0, 0100600, "/",
       "belongs to user 54321 (owner user 54321, group root, mode 0600)"},
      {"written by a group that is no one's own", 0, 0, kStranger, 0100664, "/",
       "may be written by group group 54321 (owner root, group group 54321, mode 0664)"},
      {"written by every account", 0, 0, 0, 0100646, "/",
       "may be written by every account (owner root, group root, mode 0646)"},
  };
  const FileDescriptor top(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  const FileDescriptor tmp(open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat status {};
    status.st_uid = c.user;
    status.st_gid = c.group;
    status.st_mode = c.mode;
    status.st_ino = 1;  // no directory's
    const RootTrust trust(c.trusted, "/srv/bbs/threx");
    const int directory = std::string_view(c.directory) == "/" ? top.get() : tmp.get();
    try {
      trust.refuseUntrustedFile(directory, status, {"configuration file", "/srv/bbs/threx/B.CFG"});
      EXPECT_EQ(c.problem, "") << "taken";
    } catch (const RunFailure& failure) {
      const std::string cause = failure.what();
      // Keeps the text through the parenthesis that closes the mode and drops the remedy: "mode
      // 0664), and a run" ends at "0664)". Without a "), " in the text, npos + 1 wraps to 0, and
      // the empty string fails the comparison.
      EXPECT_EQ(cause.substr(0, cause.find("), ") + 1),
                "configuration file /srv/bbs/threx/B.CFG " + c.problem);
    }
  }
}

class RootTrustWayOn : public testing::CurrentScratchDirectory {};

// Only what lies in the board's own directory, the one that holds users, is ever handed over.
TEST_F(RootTrustWayOn, HandsOverNothingAboveTheBoardsOwnDirectory) {
  std::filesystem::create_directory(root_ / "threx");
  // USERS makes threx the board's own directory. The scratch directory above it holds none, so the
  // case that starts there is pointed at -C.
  std::filesystem::create_directory(root_ / "threx/USERS");
  const std::string board = std::filesystem::canonical(root_ / "threx").string();
  const std::string above = std::filesystem::canonical(root_).string();
  struct stat status {};
  // The group stays 0 from the initializer and mode 0644 lets no group write, so the owner is the
  // only cause left.
  status.st_uid = kStranger;
  status.st_mode = 0100644;
  // Every case presents its file as found in "/", whatever its path says, so only the start
  // directory and the path's text steer the remedy.
  const FileDescriptor top(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  const std::string runAs = "run the job as 54321 (runuser -u 54321 --, or User=54321 in its unit)";
  const struct {
    std::string start;
    std::string path;
    std::string remedy;
  } cases[] = {
      {board, board + "/B.CFG",
       "let the account that writes the board own it (chown -R 54321 " + board + "), or " + runAs},
      {board, "/etc/B.CFG", runAs},
      {above, board + "/B.CFG", "start the run in the board's directory (-C DIR), or " + runAs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start + " " + c.path);
    try {
      RootTrust(0, c.start).refuseUntrustedFile(top.get(), status, {"file", c.path});
      ADD_FAILURE() << "taken";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "file " + c.path +
                    " belongs to user 54321 (owner user 54321, group root, mode 0644), and a run "
                    "started as root takes its orders only from what root alone may change: " +
                    c.remedy);
    }
  }
}

}  // namespace
}  // namespace tobulletin
