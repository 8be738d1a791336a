#include <gtest/gtest.h>

#include "platform/platform_factory.h"
#include "windows/child_process.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

using testing::childTask;
using testing::runChild;

constexpr wchar_t kArgumentsTask[] = L"arguments";

// Characters that the ANSI code page (1252, or any one) cannot hold all of.
const std::vector<std::string> kWords{"C:\\Board Files\\caf\xc3\xa9.cfg", "\xce\xa9mega",
                                      "\xd0\xb6\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb"};

TEST(WindowsPlatformChild, Arguments) {
  if (childTask() != kArgumentsTask) GTEST_SKIP() << "run by the test of the arguments";
  // gtest_main has kept argv to itself: the arguments come from the UTF-16 command line.
  const std::vector<std::string> arguments = programArguments(0, nullptr);
  ASSERT_GE(arguments.size(), kWords.size());
  EXPECT_EQ(std::vector<std::string>(arguments.end() - static_cast<std::ptrdiff_t>(kWords.size()),
                                     arguments.end()),
            kWords);
  EXPECT_EQ(arguments.front(), "--gtest_filter=WindowsPlatformChild.Arguments");
}

class WindowsPlatformTest : public testing::ScratchDirectory {};

TEST_F(WindowsPlatformTest, TheArgumentsAreReadFromTheUtf16CommandLineWithoutTheProgramsName) {
  const auto end =
      runChild(kArgumentsTask,
               L"--gtest_filter=WindowsPlatformChild.Arguments \"C:\\Board Files\\caf\u00e9.cfg\" "
               L"\u03a9mega \u0436\u0443\u0440\u043d\u0430\u043b",
               "child.txt");
  EXPECT_EQ(end.status, 0u) << end.errors;
}

}  // namespace
}  // namespace tobulletin
