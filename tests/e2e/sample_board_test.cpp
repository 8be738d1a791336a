// The sample board in examples/board and the script that writes it.
#include <gtest/gtest.h>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kMaker = TOBULLETIN_SOURCE_DIR "/examples/make_board.py";

/// The committed sample board, file by file.
std::map<std::string, std::string> committedBoard() {
  // Going through a Board gives the committed files the same snapshot form as the maker's output,
  // so the two maps compare directly.
  const Board copy;
  fs::copy(fs::path(TOBULLETIN_SOURCE_DIR) / "examples/board", copy.root(),
           fs::copy_options::recursive);
  return copy.snapshot();
}

const char* const kPython = "/usr/bin/python3";

/// A directory to run the maker in; it writes only where it is told.
class SampleBoardMaker : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPython)) GTEST_SKIP() << kPython << " not installed";
  }

  ProgramResult make(const std::vector<std::string>& arguments) const {
    // Python takes the script's path first and hands the words after it to the script.
    std::vector<std::string> words{kMaker};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return work.run(kPython, {.arguments = words});
  }

  Board work;
};

TEST_F(SampleBoardMaker, WritesTheCommittedBoardIntoTheDirectoryNamed) {
  const ProgramResult result = make({"made"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::map<std::string, std::string> made;
  for (const auto& [path, bytes] : work.snapshot()) {
    // The snapshot also lists the directory itself, which has no counterpart in the committed
    // board.
    if (path == "made") continue;
    ASSERT_TRUE(path.starts_with("made/")) << path;
    // Drops the five characters of "made/", so "made/bulletin.cfg" becomes "bulletin.cfg".
    made[path.substr(5)] = bytes;
  }
  EXPECT_EQ(made, committedBoard());
}

TEST_F(SampleBoardMaker, WritesNothingWhenAskedForHelpOrGivenNoDirectory) {
  const auto before = committedBoard();
  const ProgramResult help = make({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: make_board.py [-h] DIRECTORY\n")) << help.out;
  const ProgramResult bare = make({});
  // Status 2 tells a usage error apart from the 0 of a request for help.
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.err.find("DIRECTORY"), std::string::npos) << bare.err;
  EXPECT_TRUE(work.snapshot().empty());
  // The maker lives beside the committed board, so this checks that neither call wrote there
  // instead.
  EXPECT_EQ(committedBoard(), before);
}

}  // namespace
}  // namespace tobulletin::testing
