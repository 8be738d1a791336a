#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// What of another process's console text may reach the sysop's terminal: printable ASCII,
/// well-formed UTF-8 from U+00A0 up, CR, LF, BEL and the SGR sequences that set colours (ESC,
/// "[", digits and ";", then "m"). Anything else is dropped, a C1 control in UTF-8 included, and
/// an ESC that begins no SGR sequence goes alone, so what follows it shows as plain text. The
/// text comes in pieces as it is read: a sequence cut at a piece's end waits for the next one.
class TerminalRelay {
 public:
  /// The shown part of `bytes`, after what the last piece left unfinished.
  std::string take(std::string_view bytes);
  /// Ends the text: a sequence still unfinished is dropped.
  void end() { unfinished_.clear(); }

 private:
  std::string unfinished_;
};

}  // namespace tobulletin
