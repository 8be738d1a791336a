#include "platform/windows/console_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/cp437.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

struct CutCase {
  const char* name;
  std::string_view text;
  std::size_t whole;
};

class WholeCharactersTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(WholeCharactersTest, EndsBeforeASequenceThatTheTextCutsShort) {
  EXPECT_EQ(wholeCharactersIn(GetParam().text), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeCharactersTest,
    ::testing::Values(CutCase{"Empty", "", 0}, CutCase{"Ascii", "abc\n", 4},
                      CutCase{"TwoBytesWhole", "a\xc3\xa9", 3}, CutCase{"TwoBytesCut", "a\xc3", 1},
                      CutCase{"BoxCornerWhole", "\xe2\x95\x94", 3},
                      CutCase{"BoxCornerCutAfterTwo", "ab\xe2\x95", 2},
                      CutCase{"FourBytesWhole", "x\xf0\x9f\x98\x80", 5},
                      CutCase{"FourBytesCutAfterThree", "x\xf0\x9f\x98", 1},
                      // What is no UTF-8 at all has nothing to wait for.
                      CutCase{"ByteThatBeginsNoSequence", "a\xff", 2},
                      CutCase{"ContinuationBytesAlone", "\x80\x80\x80\x80\x80", 5}),
    [](const ::testing::TestParamInfo<CutCase>& param) { return std::string(param.param.name); });

// The console of a test run is redirected, as the Task Scheduler's is: what the board's code
// page holds reaches a file byte for byte, never converted and with no CR added.
class ConsoleOutputTest : public testing::ScratchDirectory {};

TEST_F(ConsoleOutputTest, AFileIsWrittenTheBytesAsTheyAre) {
  const std::string text = "\xc9\xcd\xbb Kestrel \x1b[1;31m\xdb\n\xc8\xcd\xbc\n";
  const HANDLE file =
      CreateFileW(L"console.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(isConsole(file));
  writeText(file, text);
  CloseHandle(file);
  std::ifstream written("console.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), text);
}

}  // namespace
}  // namespace tobulletin
