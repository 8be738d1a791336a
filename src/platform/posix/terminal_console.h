#pragma once

#include <string>

#include "platform/terminal/console.h"

namespace tobulletin {

/// Standard output and standard input. Text is collected and written out at each line end on a
/// terminal, and in larger blocks when output is redirected, so that a board of many players
/// costs few writes.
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
  std::string pending_;
};

}  // namespace tobulletin
