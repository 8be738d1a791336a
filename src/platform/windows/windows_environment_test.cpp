/*
 * Checks the environment the run hands on by changing the test process's own variables and reading
 * them back through windowsEnvironment. VariableSetTo makes each change and undoes it at the end
 * of its scope, so one test's values do not reach the next.
 */
#include "platform/windows/windows_environment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>

#include "input/listing_command.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

/// Sets the variable `name` to `value` (nothing: unset) while it lives, and puts it back after.
class VariableSetTo {
 public:
  VariableSetTo(const wchar_t* name, const wchar_t* value) : name_(name) {
    // Room for the longest value Windows allows a variable, 32767 characters, and its null.
    wchar_t before[32768];
    const DWORD length = GetEnvironmentVariableW(name, before, 32768);
    // An unset variable and an empty one both give length 0; the error code tells them apart, so
    // that an empty one is put back empty rather than removed.
    if (length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) saved_.emplace(before, length);
    SetEnvironmentVariableW(name, value);
  }
  // A null value removes the variable, which is how one that was unset before is restored.
  ~VariableSetTo() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }
  VariableSetTo(const VariableSetTo&) = delete;
  VariableSetTo& operator=(const VariableSetTo&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const wchar_t* name_;
  std::optional<std::wstring> saved_;
};

// Returns every match, not the first, so that a variable listed twice fails the comparisons below.
std::vector<std::string> entriesNamed(std::string_view name) {
  std::vector<std::string> found;
  for (const std::string& entry : windowsEnvironment())
    if (entry.starts_with(std::string(name) + "=")) found.push_back(entry);
  return found;
}

TEST(WindowsEnvironmentTest, CmdExeIsTheSystemsOwn) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(systemInterpreterPath(), utf8OfWide(std::wstring_view(system, length)) + "\\cmd.exe");
}

TEST(WindowsEnvironmentTest, AComspecUnsetOrEmptyNamesCmdExeAndTheBoardsInterpreterRunsIt) {
  // Null unsets COMSPEC and L"" sets it empty. The cast gives both elements one type, without
  // which the list's type cannot be deduced.
  for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L""}) {
    const VariableSetTo comspec(L"COMSPEC", value);
    const std::vector<std::string> entries = windowsEnvironment();
    EXPECT_EQ(entriesNamed("COMSPEC"),
              std::vector<std::string>{"COMSPEC=" + systemInterpreterPath()});
    const InterpreterProgram program = commandInterpreter(entries, "unused");
    EXPECT_EQ(program.path, systemInterpreterPath());
    EXPECT_EQ(program.kind, InterpreterProgram::Kind::board);
  }
}

TEST(WindowsEnvironmentTest, AComspecSetIsKept) {
  // Windows matches names without regard to case, so this replaces any COMSPEC already there.
  const VariableSetTo comspec(L"ComSpec", L"D:\\DOS\\COMMAND.COM");
  EXPECT_EQ(entriesNamed("COMSPEC"), std::vector<std::string>{"COMSPEC=D:\\DOS\\COMMAND.COM"});
}

TEST(WindowsEnvironmentTest, NamesAreInCapitalsAndValuesInUtf8AsWritten) {
  // U+00E9 becomes the bytes C3 A9 and U+03A9 becomes CE A9.
  const VariableSetTo variable(L"tobulletin_Board", L"C:\\Caf\u00e9 \u03a9");
  EXPECT_EQ(entriesNamed("TOBULLETIN_BOARD"),
            std::vector<std::string>{"TOBULLETIN_BOARD=C:\\Caf\xc3\xa9 \xce\xa9"});
}

TEST(WindowsEnvironmentTest, TheDrivesHiddenDirectoriesAreLeftOut) {
  const std::vector<std::string> entries = windowsEnvironment();
  EXPECT_TRUE(std::none_of(entries.begin(), entries.end(),
                           [](const std::string& entry) { return entry.starts_with('='); }));
}

}  // namespace
}  // namespace tobulletin
