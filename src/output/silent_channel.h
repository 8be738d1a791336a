#pragma once

#include "output/print_channel.h"

namespace tobulletin {

/// Print lines that go nowhere: the progress lines of a quiet run.
class SilentChannel : public PrintChannel {
 public:
  SilentChannel() : PrintChannel(std::nullopt) {}

 private:
  void emit(std::string_view) override {}
};

}  // namespace tobulletin
