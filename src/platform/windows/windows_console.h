#pragma once

#include <windows.h>

#include <string>

#include "platform/terminal/console.h"

namespace tobulletin {

/// Standard output and standard input on Windows. Text is collected and written out at each
/// line end on a real console, and in larger blocks when output is redirected, so that a board
/// of many players costs few writes. Only a real console is cleared or waited on for a key:
/// redirected, the run behaves as it does from the Task Scheduler.
class WindowsConsole : public Console {
 public:
  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void write(std::string_view bytes) override;
  void clear() override;
  void diagnose(std::string_view line) override;
  void pauseForKey(std::chrono::milliseconds limit) override;

 private:
  void flush();

  HANDLE output_;
  bool isConsole_;
  DWORD modeBefore_ = 0;  // the console's output mode, given back at the end
  std::string pending_;
};

}  // namespace tobulletin
