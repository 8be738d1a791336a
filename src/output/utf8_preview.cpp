#include "output/utf8_preview.h"

#include "base/cp437.h"

namespace tobulletin {

void Utf8PreviewChannel::emit(std::string_view bytes) {
  console_.write(cp437ToUtf8(bytes));
}

}  // namespace tobulletin
