/*
 * Puts the time limit into a fixed explanation, so that 90 seconds reads "the run did not end
 * within 90 seconds".
 */
#include "platform/stops/deadline_cause.h"

namespace tobulletin {

std::string deadlineCause(std::chrono::seconds limit) {
  return "the run did not end within " + std::to_string(limit.count()) +
         " seconds, the limit that --timeout sets, and was stopped: look for what holds it back "
         "(another run on this board, or the command interpreter), or give it longer with "
         "--timeout=SECONDS (0 for no limit)";
}

}  // namespace tobulletin
