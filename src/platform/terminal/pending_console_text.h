#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tobulletin {

/// The console's text on its way out, collected so that a board of many players costs few
/// writes: where lines are shown as they end (a terminal, a console window), each line goes at
/// its end; redirected, the text goes in whole blocks.
class PendingConsoleText {
 public:
  static constexpr std::size_t kBlock = 4096;

  explicit PendingConsoleText(bool showsLines) : showsLines_(showsLines) {}

  /// Adds `bytes`, and gives what is to be written now: nothing while it may wait. Valid until
  /// the next call; what is written of it is then passed to written().
  std::string_view add(std::string_view bytes) {
    pending_ += bytes;
    if (showsLines_ && bytes.find('\n') != std::string_view::npos) return pending_;
    return std::string_view(pending_).substr(0, pending_.size() - pending_.size() % kBlock);
  }
  /// Everything still held, as before a clear, a diagnostic or the end.
  std::string_view all() const { return pending_; }
  /// Drops the first `count` bytes, once they are written.
  void written(std::size_t count) { pending_.erase(0, count); }

 private:
  bool showsLines_;
  std::string pending_;
};

}  // namespace tobulletin
