#pragma once

#include <chrono>
#include <string_view>

namespace tobulletin {

/// The sysop's console: standard output, and standard input as the keyboard. Abstract so tests
/// can capture the text and skip the wait.
class Console {
 public:
  virtual ~Console() = default;
  /// Writes console text byte for byte; console output never fails.
  virtual void write(std::string_view bytes) = 0;
  /// Blanks every row but the last and homes the cursor; nothing when output is redirected.
  virtual void clear() = 0;
  /// Writes one line of diagnostics, apart from the console text (standard error).
  virtual void diagnose(std::string_view line) = 0;
  /// Waits until `limit` has passed or a key is waiting. On a terminal the key is taken, with
  /// whatever else was typed; any other input leaves it for the next reader.
  virtual void pauseForKey(std::chrono::milliseconds limit) = 0;
};

}  // namespace tobulletin
