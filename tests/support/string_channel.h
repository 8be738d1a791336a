#pragma once

#include <string>

#include "output/print_channel.h"

namespace tobulletin::testing {

/// Print lines collected in a string, as a file would hold them.
class StringChannel : public PrintChannel {
 public:
  StringChannel() : PrintChannel(std::nullopt) {}
  std::string bytes;

 private:
  void emit(std::string_view text) override { bytes += text; }
};

}  // namespace tobulletin::testing
