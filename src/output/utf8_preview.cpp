#include "output/utf8_preview.h"

#include <string>

#include "base/cp437.h"

namespace tobulletin {

void Utf8PreviewChannel::emit(std::string_view bytes) {
  // The code page leaves CR as it is, so it can be dropped from the converted text.
  std::string text = cp437ToUtf8(bytes);
  if (lineEnd_ == LineEnd::lineFeed) std::erase(text, '\r');
  console_.write(text);
}

}  // namespace tobulletin
