/*
 * Passes console text on with the clear byte taken out, so that a NUL reaches the monitor only
 * when clear() asks for it.
 */
#include "platform/posix/monitored_console.h"

#include <string>

namespace tobulletin {

void MonitoredConsole::write(std::string_view bytes) {
  if (bytes.find(monitorProtocol::kClearScreen) == std::string_view::npos)
    return relayed_.write(bytes);
  std::string text(bytes);
  std::erase(text, monitorProtocol::kClearScreen);  // the monitor would drop it as well
  relayed_.write(text);
}

void MonitoredConsole::clear() {
  // The length is given because the byte is a NUL.
  relayed_.write(std::string_view(&monitorProtocol::kClearScreen, 1));
}

}  // namespace tobulletin
