#include "platform/posix/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <thread>

#include "base/plain_text.h"
#include "platform/posix/stop_signals.h"
#include "platform/posix/write_all.h"

namespace tobulletin {
namespace {

constexpr int kUnknownRows = 25;

int terminalRows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
  return kUnknownRows;
}

/// Puts a terminal on standard input into non-canonical mode without echo while it lives, so
/// that a single key can be noticed and taken, and gives it its modes back after.
class KeyWatch {
 public:
  KeyWatch() : active_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    restoredOnStop_.emplace(STDIN_FILENO, saved_);
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~KeyWatch() {
    if (!active_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  KeyWatch(const KeyWatch&) = delete;
  KeyWatch& operator=(const KeyWatch&) = delete;

  /// On a terminal, takes the key that ended the pause and whatever else was typed, so that
  /// none of it reaches the shell after the run. Any other input keeps its byte for the next
  /// reader.
  void takeKeys() const {
    if (!active_) return;
    char key = 0;
    [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &key, 1);
    tcflush(STDIN_FILENO, TCIFLUSH);
  }

 private:
  termios saved_{};
  bool active_;
  std::optional<TerminalRestoredOnStop> restoredOnStop_;  // goes after the modes are back
};

/// True when standard input has at least one byte waiting; nothing is read.
bool keyWaiting() {
  int waiting = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0;
}

}  // namespace

TerminalConsole::TerminalConsole()
    : isTerminal_(isatty(STDOUT_FILENO) == 1), pending_(isTerminal_) {}

TerminalConsole::~TerminalConsole() {
  flush();
}

void TerminalConsole::write(std::string_view bytes) {
  const std::string_view ready = pending_.add(bytes);
  writeEveryByte(STDOUT_FILENO, ready);
  pending_.written(ready.size());
}

void TerminalConsole::clear() {
  if (!isTerminal_) return;
  const int rows = terminalRows();
  std::string sequence = "\x1b[0m";
  if (rows > 1) sequence += "\x1b[" + std::to_string(rows - 1) + ";9999H\x1b[1J";
  sequence += "\x1b[1;1H";
  write(sequence);
  flush();
}

void TerminalConsole::diagnose(std::string_view line) {
  flush();
  const std::string text = plainText(line) + "\n";
  writeEveryByte(STDERR_FILENO, text);  // where it cannot go, there is nowhere left to tell
}

void TerminalConsole::pauseForKey(std::chrono::milliseconds limit) {
  flush();
  const KeyWatch watch;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return;
    if (ready > 0 && keyWaiting()) return watch.takeKeys();
    // Standard input is closed or at its end: nothing can arrive, so the full pause runs.
    std::this_thread::sleep_until(deadline);
    return;
  }
}

void TerminalConsole::flush() {
  // Console output never fails the run: what cannot be shown is dropped.
  writeEveryByte(STDOUT_FILENO, pending_.all());
  pending_.written(pending_.all().size());
}

}  // namespace tobulletin
