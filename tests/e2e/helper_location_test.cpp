// Where a run finds its listing helper: from its own path, or at the installed one, and never in
// the board's directory, where the board's account may plant a program of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnshare = "/usr/bin/unshare";

// AddressSanitizer reads /proc/self/maps to know the stack, and without it reports errors that
// are none.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(HelperLocation, APlantedHelperIsNeverRunWhereProcCannotBeRead) {
  if (geteuid() != 0 || !fs::exists(kUnshare)) GTEST_SKIP() << "needs root and unshare";
  if (kSanitized) GTEST_SKIP() << "a sanitized build cannot run without /proc";
  const Board board;
  if (board.run(kUnshare, {.arguments = {"--mount", "true"}}).status != 0)
    GTEST_SKIP() << "mount namespaces are denied here";
  writeNightlyBoard(board);
  board.write("tobulletin-shell", "#!/bin/sh\necho planted >planted.txt\n");
  ASSERT_EQ(chmod((board.root() / "tobulletin-shell").c_str(), 0755), 0);
  const auto before = board.snapshot();

  // A fresh, empty /proc in a mount namespace of the run's own.
  const ProgramResult result = board.run(
      kUnshare,
      {.arguments = {"--mount", "/bin/sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" \"$@\"",
                     TOBULLETIN_PROGRAM, "bulletin.cfg"},
       .input = "k"});
  EXPECT_FALSE(board.exists("planted.txt"));
  if (fs::exists(TOBULLETIN_INSTALLED_HELPER)) return;  // an installed helper may list the board
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
  EXPECT_EQ(result.err, "tobulletin: cannot start listing helper " TOBULLETIN_INSTALLED_HELPER
                        ": No such file or directory\n");
  EXPECT_EQ(board.snapshot(), before);
}

}  // namespace
}  // namespace tobulletin::testing
