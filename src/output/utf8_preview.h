#pragma once

#include "output/print_channel.h"
#include "platform/terminal/console.h"

namespace tobulletin {

/// A bulletin on a UTF-8 terminal as a caller's CP437 terminal shows it: every byte turned into
/// its character through the board's code page as it is written, the control bytes (ESC, CR, LF)
/// passed as they are, so the colours and the cursor moves still work.
class Utf8PreviewChannel : public PrintChannel {
 public:
  /// How the terminal's lines end: with the bulletin's own CR LF, or with LF alone, as a Linux
  /// tool's report does, so that it reads the same through a pager or in a file.
  enum class LineEnd { asWritten, lineFeed };

  Utf8PreviewChannel(Console& console, LineEnd lineEnd)
      : PrintChannel(std::nullopt), console_(console), lineEnd_(lineEnd) {}

 private:
  void emit(std::string_view bytes) override;

  Console& console_;
  LineEnd lineEnd_;
};

}  // namespace tobulletin
