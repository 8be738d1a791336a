#include "platform/windows/windows_console.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "windows/child_process.h"
#include "windows/scratch_directory.h"

namespace tobulletin {
namespace {

using testing::childTask;
using testing::runChild;

constexpr wchar_t kConsoleTask[] = L"real console";
constexpr wchar_t kPauseTask[] = L"pause for a key";
constexpr wchar_t kRedirectedTask[] = L"redirected";

/// The child's console's screen ("CONOUT$") or keyboard ("CONIN$"), whatever its standard
/// handles are.
HANDLE consoleOf(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

/// The characters of `row` of the console `output`, `width` of them from its left.
std::wstring rowOf(HANDLE output, SHORT row, DWORD width) {
  std::wstring cells(width, L'\0');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(output, cells.data(), width, COORD{0, row}, &read);
  cells.resize(read);
  return cells;
}

/// The board's bytes as a console should show them: each one's CP437 character.
std::wstring glyphsOf(std::string_view bytes) {
  std::wstring glyphs;
  for (const char byte : bytes)
    glyphs += static_cast<wchar_t>(cp437CodePoint(static_cast<unsigned char>(byte)));
  return glyphs;
}

// On a real console of its own, the child writes the board's text as the run writes it, in
// UTF-8 converted through the CP437 table, then reads the console's cells back.
TEST(WindowsConsoleChild, RealConsole) {
  if (childTask() != kConsoleTask) GTEST_SKIP() << "run by the test of the real console";
  const HANDLE output = consoleOf(L"CONOUT$");
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  const std::string board = "\xc9\xcd\xcd\xbb Kestrel \xdb\xb2\xb1\xb0 \x82t\x82";
  for (const UINT codePage : {437u, 65001u}) {
    SetConsoleOutputCP(codePage);
    WindowsConsole console;
    console.write("first row\nsecond row\n");
    console.clear();
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(output, &screen));
    const auto width = static_cast<DWORD>(screen.srWindow.Right - screen.srWindow.Left + 1);
    EXPECT_EQ(screen.dwCursorPosition.X, screen.srWindow.Left);
    EXPECT_EQ(screen.dwCursorPosition.Y, screen.srWindow.Top);
    EXPECT_EQ(rowOf(output, screen.srWindow.Top + 1, width), std::wstring(width, L' '))
        << "code page " << codePage;
    // A line shows when it ends.
    console.write(cp437ToUtf8(board) + "\n");
    EXPECT_EQ(rowOf(output, screen.srWindow.Top, static_cast<DWORD>(board.size())), glyphsOf(board))
        << "code page " << codePage;
  }
}

// The trap's pause on a console where the sysop has typed: it ends at the key, and takes it
// with what else was typed. Were the key not noticed, the pause would run out with it left.
TEST(WindowsConsoleChild, PauseForKey) {
  if (childTask() != kPauseTask) GTEST_SKIP() << "run by the test of the pause";
  const HANDLE input = consoleOf(L"CONIN$");
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  SetStdHandle(STD_INPUT_HANDLE, input);
  WindowsConsole().pauseForKey(std::chrono::minutes(2));
  DWORD events = 1;
  ASSERT_TRUE(GetNumberOfConsoleInputEvents(input, &events));
  EXPECT_EQ(events, 0u);
}

// Redirected to a file, as from the Task Scheduler: the run's text, the C runtime's (--help and
// --version) and a diagnostic all end their lines in LF alone, as on the other systems.
TEST(WindowsConsoleChild, Redirected) {
  if (childTask() != kRedirectedTask) GTEST_SKIP() << "run by the test of a redirected console";
  WindowsConsole console;
  console.write("Processing \xdb\n");
  // What the console holds goes out first.
  console.diagnose("a cause\x1b[2J");
  std::fputs("Usage: tobulletin\n", stdout);
  std::fflush(stdout);
}

class WindowsConsoleTest : public testing::ScratchDirectory {};

TEST_F(WindowsConsoleTest, RedirectedTheLinesEndInLineFeedsAndTheBytesAreAsWritten) {
  const auto end = runChild(kRedirectedTask, L"--gtest_filter=WindowsConsoleChild.Redirected",
                            root_ / "child.txt");
  EXPECT_EQ(end.status, 0u) << end.errors;
  EXPECT_NE(end.errors.find("Processing \xdb\na cause\\033[2J\nUsage: tobulletin\n"),
            std::string::npos)
      << end.errors;
}

TEST_F(WindowsConsoleTest, PauseEndsAtAKeyAndTakesWhatWasTyped) {
  const auto end = runChild(kPauseTask, L"--gtest_filter=WindowsConsoleChild.PauseForKey",
                            root_ / "child.txt", "yes");
  EXPECT_EQ(end.status, 0u) << end.errors;
}

TEST_F(WindowsConsoleTest, RealConsoleShowsTheBoardsGlyphsInCodePage437And65001AndIsCleared) {
  const auto end = runChild(kConsoleTask, L"--gtest_filter=WindowsConsoleChild.RealConsole",
                            root_ / "child.txt");
  EXPECT_EQ(end.status, 0u) << end.errors;
}

}  // namespace
}  // namespace tobulletin
