// The program as a sysop installs it: into a prefix, found there with its helper and manual.
#include <gtest/gtest.h>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

TEST(Install, TheInstalledProgramRunsTheSampleBoard) {
  Board prefix;
  const ProgramResult install =
      prefix.run(TOBULLETIN_CMAKE,
                 {.arguments = {"--install", TOBULLETIN_BUILD_DIR, "--prefix", prefix.root()}});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_TRUE(fs::exists(prefix.root() / "libexec/tobulletin/tobulletin-shell"));
  EXPECT_TRUE(fs::exists(prefix.root() / "share/man/man1/tobulletin.1"));

  Board board;
  fs::copy(fs::path(TOBULLETIN_SOURCE_DIR) / "examples/board", board.root(),
           fs::copy_options::recursive);
  const ProgramResult result = board.run((prefix.root() / "bin/tobulletin").string(),
                                         {.arguments = {"bulletin.cfg"}, .input = ""});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("Processing User Number 1 with"));
  EXPECT_NE(board.read("TOPTEN.ASC").find("Threx & Olvane"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
}

}  // namespace
}  // namespace tobulletin::testing
