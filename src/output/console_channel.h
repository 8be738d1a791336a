#pragma once

#include "output/print_channel.h"
#include "platform/terminal/console.h"

namespace tobulletin {

/// Print lines on the sysop's console, 80 columns wide.
class ConsoleChannel : public PrintChannel {
 public:
  explicit ConsoleChannel(Console& console) : PrintChannel(kConsoleWidth), console_(console) {}

 private:
  static constexpr std::size_t kConsoleWidth = 80;
  void emit(std::string_view bytes) override { console_.write(bytes); }

  Console& console_;
};

}  // namespace tobulletin
