/*
 * Runs the replacement file against a real second process, because the outcome of a commit depends
 * on how another program shares the target. A Holder keeps the old bulletin open through a child
 * process that it steers over two pipes, while the fixture creates replacements for that bulletin
 * with a short patience. The tests then compare the bytes under the target's name, the bytes the
 * holder still reads, and the number of names left in the directory. That count shows whether a
 * temporary or a backup was left behind.
 */
#include "platform/windows/windows_replacement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "base/run_failure.h"
#include "platform/windows/native_path.h"
#include "platform/windows/owned_handle.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string contentsOf(const fs::path& path) {
  // Binary mode keeps line ends as they are on disk; a file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// Another process that holds a file open, sharing what `share` says ("read", "read-delete"):
/// hold_file, built beside the tests. It lets go, and tells what it read then, at release().
class Holder {
 public:
  Holder(const fs::path& file, const wchar_t* share) {
    // Makes both ends of each pipe inheritable, since the child must receive its two as standard
    // handles.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE childIn = nullptr;
    HANDLE childOut = nullptr;
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    CreatePipe(&childIn, &in, &inherited, 0);
    CreatePipe(&out, &childOut, &inherited, 0);
    // The child must not inherit the parent's ends: with its own copy of the writing end of its
    // input, it would never see that input close.
    SetHandleInformation(in, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out, HANDLE_FLAG_INHERIT, 0);
    in_ = OwnedHandle(in);
    out_ = OwnedHandle(out);
    // These close the parent's copies when the constructor returns, so that the read in release()
    // can end when the child closes its output.
    const OwnedHandle readEnd(childIn);
    const OwnedHandle writeEnd(childOut);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = childIn;
    start.hStdOutput = childOut;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring command = L"\"" + (programDirectory() / L"hold_file.exe").wstring() + L"\" \"" +
                           fs::absolute(file).wstring() + L"\" " + share;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &started))
      throw RunFailure("cannot start hold_file: error " + std::to_string(GetLastError()));
    process_ = OwnedHandle(started.hProcess);
    CloseHandle(started.hThread);
    // "holding\n" is exactly 8 bytes, so the read returns once the file is held and does not wait
    // for the pipe to end.
    said_ = readAll(8);
  }
  /// Whether it holds the file: it says so once it does.
  bool holds() const { return said_ == "holding\n"; }
  /// Lets go; what it read of the file at the end.
  std::string release() {
    // The closed pipe is the signal to let go. The output is read before the wait, and the process
    // must have ended before a test looks at the directory.
    in_.reset();
    const std::string read = readAll(4096);
    WaitForSingleObject(process_.get(), 10000);
    return read;
  }

 private:
  static fs::path programDirectory() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
  }
  std::string readAll(std::size_t most) {
    std::string bytes;
    char buffer[256];
    DWORD got = 0;
    // One read may bring only part of the text, so it goes on until `most` bytes are in or the
    // pipe ends.
    while (bytes.size() < most &&
           ReadFile(out_.get(), buffer,
                    static_cast<DWORD>(std::min(sizeof buffer, most - bytes.size())), &got,
                    nullptr) &&
           got > 0)
      bytes.append(buffer, got);
    return bytes;
  }

  OwnedHandle in_;
  OwnedHandle out_;
  OwnedHandle process_;
  std::string said_;
};

class WindowsReplacementTest : public testing::ScratchDirectory {
 protected:
  void SetUp() override {
    ScratchDirectory::SetUp();
    std::ofstream("TOPTEN.ANS", std::ios::binary) << "old bulletin";
  }
  std::unique_ptr<ReplacementFile> replacement() {
    const std::wstring here = fullPathOf(".");
    // With 300 ms of patience and tries 100 ms apart, a held target costs a test well under a
    // second.
    return createReplacement(here, joinNative(here, L"TOPTEN.ANS"),
                             {"colour bulletin", "GFILES\\TOPTEN.ANS"}, 300ms);
  }
  static std::size_t namesHere() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("."), fs::directory_iterator()));
  }
};

TEST_F(WindowsReplacementTest, ABulletinHeldOpenUnsharedForDeletionStaysWholeAfterTheRetries) {
  Holder holder("TOPTEN.ANS", L"read");
  ASSERT_TRUE(holder.holds());
  auto bulletin = replacement();
  bulletin->write("new bulletin");
  try {
    bulletin->commit();
    ADD_FAILURE() << "a held bulletin was replaced";
  } catch (const RunFailure& failure) {
    // The 300 ms are rounded up to whole seconds, hence "1 second" in the singular.
    EXPECT_STREQ(failure.what(),
                 "cannot replace colour bulletin GFILES\\TOPTEN.ANS: another program holds it "
                 "open, and still did after 1 second: close what shows it (a caller's door, a "
                 "viewer), then run again");
  }
  EXPECT_EQ(holder.release(), "old bulletin");
  EXPECT_EQ(contentsOf("TOPTEN.ANS"), "old bulletin");
  EXPECT_EQ(namesHere(), 1u);
}

TEST_F(WindowsReplacementTest, ABulletinHeldOpenSharedForDeletionIsReplacedUnderItsHolder) {
  Holder holder("TOPTEN.ANS", L"read-delete");
  ASSERT_TRUE(holder.holds());
  auto bulletin = replacement();
  bulletin->write("new bulletin");
  bulletin->commit();
  EXPECT_EQ(contentsOf("TOPTEN.ANS"), "new bulletin");
  // The holder's handle stays with the old file, though the name now leads to the new one. Names
  // are counted only after the release, as a deleted file may keep its name until its last handle
  // closes.
  EXPECT_EQ(holder.release(), "old bulletin");
  EXPECT_EQ(namesHere(), 1u);
}

TEST_F(WindowsReplacementTest, TheNewBulletinKeepsTheAttributesOfTheOld) {
  ASSERT_TRUE(SetFileAttributesW(L"TOPTEN.ANS", FILE_ATTRIBUTE_HIDDEN));
  auto bulletin = replacement();
  bulletin->write("new bulletin");
  bulletin->commit();
  EXPECT_EQ(contentsOf("TOPTEN.ANS"), "new bulletin");
  EXPECT_TRUE(GetFileAttributesW(L"TOPTEN.ANS") & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(WindowsReplacementTest, WhatIsNeverCommittedLeavesNoTraceAndTheSweepTakesOnlyTheAbandoned) {
  // Destroyed at the end of this statement, so the destructor does the removal here; the next one
  // is removed by discard().
  replacement()->write("dropped");
  auto discarded = replacement();
  discarded->write("discarded");
  discarded->discard();
  EXPECT_EQ(contentsOf("TOPTEN.ANS"), "old bulletin");
  EXPECT_EQ(namesHere(), 1u);
  // The stream closes within the statement, so no process holds this file when the sweep comes.
  std::ofstream(".tobulletin.Ab12Z9", std::ios::binary) << "left by a killed run";
  std::ofstream(".tobulletin.notours", std::ios::binary) << "another pattern";
  auto atWork = replacement();
  atWork->write("at work");
  removeAbandonedTemporaries(fullPathOf("."));
  EXPECT_FALSE(fs::exists(".tobulletin.Ab12Z9"));
  EXPECT_TRUE(fs::exists(".tobulletin.notours"));
  EXPECT_EQ(namesHere(), 3u);  // the bulletin, the other pattern, the replacement at work
  // The commit still finds its temporary: the sweep's unshared open was refused while the
  // replacement had it open.
  atWork->commit();
  EXPECT_EQ(contentsOf("TOPTEN.ANS"), "at work");
}

}  // namespace
}  // namespace tobulletin
