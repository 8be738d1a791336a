/*
 * Gathers bytes in pending_ across calls of take until a line end completes a line; finish, called
 * last, passes on the rest.
 */
#include "base/line_relay.h"

namespace tobulletin {

void LineRelay::take(std::string_view bytes) {
  pending_ += bytes;
  for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
    pass(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end + 1);
  }
  // Exactly 4096 bytes stay pending, since their line end may come next.
  while (pending_.size() > kLongestLine) {
    pass(std::string_view(pending_).substr(0, kLongestLine));
    pending_.erase(0, kLongestLine);
  }
}

void LineRelay::finish() {
  if (!pending_.empty()) pass(pending_);
  pending_.clear();
}

void LineRelay::pass(std::string_view line) const {
  if (line.ends_with('\r')) line.remove_suffix(1);
  passOn_(line);
}

}  // namespace tobulletin
