// The bulletins of the sample board in examples/board, as a nightly run writes them from its
// files: the same stated bytes the writers' unit tests hold for it.
#include <gtest/gtest.h>

#include "e2e/board.h"
#include "support/bulletin_bytes.h"

namespace tobulletin::testing {
namespace {

TEST(SampleBoardRun, WritesBothBulletinsByteForByte) {
  const Board board;
  std::filesystem::copy(std::filesystem::path(TOBULLETIN_SOURCE_DIR) / "examples/board",
                        board.root(), std::filesystem::copy_options::recursive);
  const ProgramResult result =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"-q", "bulletin.cfg"}, .input = ""});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(board.read("TOPTEN.ANS"), sampleColourBulletin());
  EXPECT_EQ(board.read("TOPTEN.ASC"), samplePlainBulletin());
}

}  // namespace
}  // namespace tobulletin::testing
