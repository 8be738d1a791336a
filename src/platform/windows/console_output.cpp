#include "platform/windows/console_output.h"

#include <algorithm>
#include <string>

#include "base/utf8_sequence.h"
#include "platform/windows/wide_text.h"

namespace tobulletin {
namespace {

constexpr DWORD kLargestWrite = 1 << 16;

bool isContinuation(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

/// Writes `text` by `writeSome`, a call that writes a part and says how much, until all is
/// written or a write fails.
template <typename Char, typename WriteSome>
void writeWhole(std::basic_string_view<Char> text, WriteSome writeSome) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), kLargestWrite));
    if (!writeSome(text.data(), size, &written) || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

void writeText(HANDLE handle, std::string_view text) {
  if (text.empty()) return;
  if (isConsole(handle)) {
    const std::wstring wide = wideOf(text);
    return writeWhole(std::wstring_view(wide),
                      [handle](const wchar_t* part, DWORD size, DWORD* written) {
                        return WriteConsoleW(handle, part, size, written, nullptr);
                      });
  }
  writeWhole(text, [handle](const char* part, DWORD size, DWORD* written) {
    return WriteFile(handle, part, size, written, nullptr);
  });
}

std::size_t wholeCharactersIn(std::string_view text) {
  // A sequence is at most 4 bytes long, so only its last lead byte can be unfinished.
  std::size_t lead = text.size();
  for (std::size_t back = 0; back < 4 && lead > 0; ++back) {
    --lead;
    const auto byte = static_cast<unsigned char>(text[lead]);
    if (isContinuation(byte)) continue;
    const std::size_t length = utf8SequenceLength(byte);
    return length > text.size() - lead ? lead : text.size();
  }
  return text.size();
}

}  // namespace tobulletin
