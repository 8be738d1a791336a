#include "output/utf8_preview.h"

#include <string>

#include "base/cp437.h"

namespace tobulletin {

void Utf8PreviewChannel::emit(std::string_view bytes) {
  if (lineEnd_ == LineEnd::asWritten) return console_.write(cp437ToUtf8(bytes));
  std::string lines(bytes);
  std::erase(lines, '\r');
  console_.write(cp437ToUtf8(lines));
}

}  // namespace tobulletin
