/*
 * Runs the output channel against an in-memory file system, looking at both the size of each write
 * and the finished file.
 */
#include "output/output_channel.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace tobulletin {
namespace {

TEST(OutputChannel, WritesWholeBlocksOf512BytesAndTheRestOnClose) {
  testing::FakeFileSystem files;
  files.directories.insert("BBS");
  auto channel = openOutput(files, "BBS/TOPTEN.ANS", "colour bulletin", NameLookup::anyLetterCase);
  // Each line is 127 characters plus CR LF, so ten make 1290 bytes: two blocks of 512 and 266 left
  // for close().
  for (int line = 0; line < 10; ++line) {
    channel->printText(std::string(127, 'x'));
    channel->endLine();
  }
  EXPECT_EQ(files.writeSizes, (std::vector<std::size_t>{512, 512}));
  channel->close();
  EXPECT_EQ(files.writeSizes, (std::vector<std::size_t>{512, 512, 266}));
  EXPECT_EQ(files.files["BBS/TOPTEN.ANS"].size(), 1290u);
}

TEST(OutputChannel, NeverBreaksALongLineAndAppendsNothing) {
  testing::FakeFileSystem files;
  auto channel = openOutput(files, "X.ASC", "plain bulletin", NameLookup::anyLetterCase);
  // Longer than the console's 80 columns, so a width applied here would show.
  channel->printText(std::string(139, 'r'));
  channel->endLine();
  channel->close();
  EXPECT_EQ(files.files["X.ASC"], std::string(139, 'r') + "\r\n");
}

}  // namespace
}  // namespace tobulletin
