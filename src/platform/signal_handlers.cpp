/*
 * Changes a process-wide setting that child processes inherit, even across exec.
 */
#include "platform/signal_handlers.h"

#include <signal.h>

namespace tobulletin {

void failWritesOverTheSizeLimit() {
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tobulletin
