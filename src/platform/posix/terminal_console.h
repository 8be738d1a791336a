#pragma once

#include "platform/terminal/console.h"
#include "platform/terminal/pending_console_text.h"

namespace tobulletin {

/// Standard output and standard input, the text collected as PendingConsoleText says.
class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  void write(std::string_view bytes) override;
  void clear() override;
  void diagnose(std::string_view line) override;
  void pauseForKey(std::chrono::milliseconds limit) override;

 private:
  void flush();

  bool isTerminal_;
  PendingConsoleText pending_;
};

}  // namespace tobulletin
