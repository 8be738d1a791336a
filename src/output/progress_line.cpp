#include "output/progress_line.h"

namespace tobulletin {

void printProgressLine(PrintChannel& console, std::size_t playerNumber, std::int16_t experience) {
  console.printText("Processing User Number");
  console.printNumber(static_cast<std::int64_t>(playerNumber));
  console.printText("with");
  console.printNumber(experience);
  console.printText("experience.");
  console.endLine();
}

}  // namespace tobulletin
