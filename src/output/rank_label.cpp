/*
 * Pads short labels only: 7 gives "7. ", 100 gives "100.".
 */
#include "output/rank_label.h"

namespace tobulletin {

std::string rankLabel(std::size_t rank) {
  const std::string label = std::to_string(rank) + ".";
  return label.size() < 3 ? label + " " : label;
}

}  // namespace tobulletin
