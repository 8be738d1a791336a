#include "platform/windows/windows_console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <thread>

#include "base/plain_text.h"
#include "platform/windows/console_output.h"

namespace tobulletin {
namespace {

/// Has the C runtime's streams write "\n" as it is, as on the other systems: the help and the
/// version are printed through them, and a text-mode stream would make it CR LF.
void keepLineEndsAsWritten() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

/// True when a key was pressed on the console `input`; the other events before it (the mouse,
/// the focus, a key let go) are read and dropped.
bool keyPressed(HANDLE input) {
  for (;;) {
    INPUT_RECORD event{};
    DWORD got = 0;
    if (!PeekConsoleInputW(input, &event, 1, &got) || got == 0) return false;
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) return true;
    if (!ReadConsoleInputW(input, &event, 1, &got)) return false;
  }
}

}  // namespace

WindowsConsole::WindowsConsole()
    : output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      isConsole_(isConsole(output_)),
      pending_(isConsole_) {
  keepLineEndsAsWritten();
  // The preview draws the colour bulletin with ANSI sequences, which a console obeys only in
  // this mode; one too old to have it shows them, as it always has.
  if (isConsole_ && GetConsoleMode(output_, &modeBefore_))
    SetConsoleMode(output_, modeBefore_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

WindowsConsole::~WindowsConsole() {
  flush();
  if (isConsole_) SetConsoleMode(output_, modeBefore_);
}

void WindowsConsole::write(std::string_view bytes) {
  std::string_view ready = pending_.add(bytes);
  // A console takes characters: a sequence cut at a block's end waits for its rest.
  if (isConsole_) ready = ready.substr(0, wholeCharactersIn(ready));
  writeText(output_, ready);
  pending_.written(ready.size());
}

void WindowsConsole::clear() {
  if (!isConsole_) return;
  flush();
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(output_, &screen)) return;
  const SMALL_RECT shown = screen.srWindow;
  const COORD top{shown.Left, shown.Top};
  const auto width = static_cast<DWORD>(shown.Right - shown.Left + 1);
  const auto rows = static_cast<DWORD>(shown.Bottom - shown.Top + 1);
  // Row by row, since the window may be narrower than the buffer.
  for (DWORD row = 0; row + 1 < rows; ++row) {
    const COORD start{shown.Left, static_cast<SHORT>(shown.Top + static_cast<SHORT>(row))};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', width, start, &done);
    FillConsoleOutputAttribute(output_, screen.wAttributes, width, start, &done);
  }
  SetConsoleCursorPosition(output_, top);
}

void WindowsConsole::diagnose(std::string_view line) {
  flush();
  writeText(GetStdHandle(STD_ERROR_HANDLE), plainText(line) + "\n");
}

void WindowsConsole::pauseForKey(std::chrono::milliseconds limit) {
  flush();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!isConsole(input)) {
    // No key can come from a file or a pipe: the full pause runs, as it does under cron.
    std::this_thread::sleep_until(deadline);
    return;
  }
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (WaitForSingleObject(input, static_cast<DWORD>(left.count())) != WAIT_OBJECT_0) return;
    if (keyPressed(input)) {
      // The key and whatever else was typed, so that none of it reaches the prompt after.
      FlushConsoleInputBuffer(input);
      return;
    }
  }
}

void WindowsConsole::flush() {
  writeText(output_, pending_.all());
  pending_.written(pending_.all().size());
}

}  // namespace tobulletin
