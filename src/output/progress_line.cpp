/*
 * Passes words and numbers as separate items, without blanks of its own around the numbers.
 */
#include "output/progress_line.h"

namespace tobulletin {

void printProgressLine(PrintChannel& console, std::size_t playerNumber, std::int16_t experience) {
  console.printLine({"Processing User Number", static_cast<std::int64_t>(playerNumber), "with",
                     experience, "experience."});
}

}  // namespace tobulletin
