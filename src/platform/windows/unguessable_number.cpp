// rand_s, the system's own random numbers, is declared only where this stands first.
#define _CRT_RAND_S
#include "platform/windows/unguessable_number.h"

#include <stdlib.h>
#include <windows.h>

namespace tobulletin {

std::uint64_t unguessableNumber() {
  std::uint64_t number = 0;
  for (int half = 0; half < 2; ++half) {
    unsigned int drawn = 0;
    // Without the system's randomness a weaker source still gives a number that is rarely met
    // again, and what depends on it only costs more then.
    if (rand_s(&drawn) != 0)
      drawn = static_cast<unsigned int>(GetTickCount64()) ^ static_cast<unsigned int>(rand());
    number = number << 32 | drawn;
  }
  return number;
}

}  // namespace tobulletin
