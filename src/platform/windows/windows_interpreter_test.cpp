#include "platform/windows/windows_interpreter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/run_failure.h"
#include "platform/windows/windows_environment.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void touch(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary) << "x";
}

/// While it lives, the process's standard output and error are the files `output` and
/// `errors`, where the interpreter's relays write.
class StandardStreamsInFiles {
 public:
  StandardStreamsInFiles(const wchar_t* output, const wchar_t* errors)
      : output_(open(output)), errors_(open(errors)) {
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    SetStdHandle(STD_ERROR_HANDLE, errors_);
  }
  ~StandardStreamsInFiles() {
    SetStdHandle(STD_OUTPUT_HANDLE, savedOutput_);
    SetStdHandle(STD_ERROR_HANDLE, savedErrors_);
    CloseHandle(output_);
    CloseHandle(errors_);
  }
  StandardStreamsInFiles(const StandardStreamsInFiles&) = delete;
  StandardStreamsInFiles& operator=(const StandardStreamsInFiles&) = delete;

 private:
  static HANDLE open(const wchar_t* name) {
    return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  }
  HANDLE savedOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE savedErrors_ = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE output_;
  HANDLE errors_;
};

class WindowsInterpreterTest : public testing::ScratchDirectory {
 protected:
  /// Runs `command` with the system's cmd.exe, or the one at `program`, as a board's listing
  /// runs; how often `meanwhile` was called comes back.
  int run(const std::string& command, const std::string& program = systemInterpreterPath()) {
    int calls = 0;
    WindowsInterpreter().run({program, InterpreterProgram::Kind::board}, {"/C", command},
                             [&calls] { ++calls; });
    return calls;
  }
};

TEST_F(WindowsInterpreterTest, CmdExeListsThePlayerFilesIntoTheListing) {
  std::filesystem::create_directory("users");
  touch("users/KESTREL.DAT");
  touch("users/ORIN.DAT");
  touch("users/NOTES.TXT");
  EXPECT_EQ(run("dir users\\*.dat >userlist.txt"), 1);
  const std::string listing = contentsOf("userlist.txt");
  EXPECT_NE(listing.find("KESTREL.DAT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("ORIN.DAT"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("NOTES.TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\r\n"), std::string::npos) << "cmd.exe's own line ends";
}

TEST_F(WindowsInterpreterTest, AProgramPathWithBlanksAndACommandWithQuotesReachCmdExeAsWritten) {
  std::filesystem::create_directory("board tools");
  std::filesystem::copy_file(systemInterpreterPath(), "board tools/cmd.exe");
  std::filesystem::create_directory("user dir");
  touch("user dir/KESTREL.DAT");
  run("dir \"user dir\\*.dat\" >\"user list.txt\"", (root_ / "board tools" / "cmd.exe").string());
  EXPECT_NE(contentsOf("user list.txt").find("KESTREL.DAT"), std::string::npos);
}

TEST_F(WindowsInterpreterTest, WhatTheChildWritesIsRelayedLineByLineAsPlainText) {
  {
    const StandardStreamsInFiles streams(L"out.txt", L"err.txt");
    run("echo one\x1b[2Jline& echo two>&2& echo three");
  }
  EXPECT_EQ(contentsOf("out.txt"), "one\\033[2Jline\nthree\n");
  EXPECT_EQ(contentsOf("err.txt"), "two\n");
}

TEST_F(WindowsInterpreterTest, TheChildReadsNulAsItsStandardInput) {
  // cmd.exe's set /p reads one line of standard input; from NUL it finds none at once.
  run("set /p line=& echo read>done.txt");
  EXPECT_EQ(contentsOf("done.txt"), "read\r\n");
}

TEST_F(WindowsInterpreterTest, AMissingInterpreterFailsNamingComspecAndTheWayWithout) {
  const std::string program = (root_ / "no such" / "cmd.exe").string();
  try {
    run("dir", program);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    const std::string cause = failure.what();
    EXPECT_TRUE(cause.starts_with("cannot start command interpreter named by COMSPEC \"" + program +
                                  "\": "))
        << cause;
    EXPECT_TRUE(cause.ends_with(kWithoutComspec)) << cause;
    EXPECT_NE(cause.find("(error "), std::string::npos) << cause;
  }
}

}  // namespace
}  // namespace tobulletin
