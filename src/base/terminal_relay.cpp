#include "base/terminal_relay.h"

#include <cstddef>

#include "base/utf8_sequence.h"

namespace tobulletin {
namespace {

constexpr char kEscape = '\x1b';
// Longer than any colour sequence a console writes: an ESC kept waiting this long begins none.
constexpr std::size_t kLongestSgr = 32;

bool isShownControl(char c) {
  return c == '\r' || c == '\n' || c == '\a';
}

bool isSgrParameter(char c) {
  return (c >= '0' && c <= '9') || c == ';';
}

/// The length of the SGR sequence at the start of `text` (which begins with ESC); 0 where none
/// begins there; npos where `text` ends before it could tell.
std::size_t sgrSequenceAt(std::string_view text) {
  std::size_t i = 1;
  if (i == text.size()) return std::string_view::npos;
  if (text[i++] != '[') return 0;
  while (i < text.size() && i < kLongestSgr && isSgrParameter(text[i])) ++i;
  if (i == kLongestSgr) return 0;
  if (i == text.size()) return std::string_view::npos;
  return text[i] == 'm' ? i + 1 : 0;
}

/// Whether `text`, which begins a UTF-8 sequence, ends before the sequence does, with every
/// byte so far one it may hold.
bool isCutUtf8(std::string_view text) {
  const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[0]));
  if (length == 0 || text.size() >= length) return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) return false;
  return true;
}

}  // namespace

std::string TerminalRelay::take(std::string_view bytes) {
  unfinished_ += bytes;
  const std::string_view text = unfinished_;
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    const auto byte = static_cast<unsigned char>(rest[0]);
    std::size_t length = 0;
    if (byte == kEscape) {
      length = sgrSequenceAt(rest);
      if (length == std::string_view::npos) break;  // the rest of it comes with the next piece
    } else if (byte >= 0x80) {
      if (isCutUtf8(rest)) break;
      length = printableSequenceAt(rest);
    } else if (byte >= 0x20 && byte != 0x7f) {
      length = 1;
    } else if (isShownControl(rest[0])) {
      length = 1;
    }
    if (length == 0) {
      ++i;  // dropped
      continue;
    }
    shown.append(rest.substr(0, length));
    i += length;
  }
  unfinished_.erase(0, i);
  return shown;
}

}  // namespace tobulletin
