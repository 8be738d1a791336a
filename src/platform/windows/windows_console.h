#pragma once

#include <windows.h>

#include "platform/terminal/console.h"
#include "platform/terminal/pending_console_text.h"

namespace tobulletin {

/// Standard output and standard input on Windows, the text collected as PendingConsoleText
/// says. Only a real console is cleared or waited on for a key:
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
  PendingConsoleText pending_;
};

}  // namespace tobulletin
