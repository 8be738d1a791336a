#include "platform/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace tobulletin {
namespace {

// Room for the exception, the unwinding and the one line that tells the failure.
constexpr std::size_t kReserveBytes = 64 * 1024;

void* reserve = nullptr;

void giveBackReserveAndThrow() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);  // what fails later, during the unwinding, throws as usual
  throw std::bad_alloc();
}

}  // namespace

bool keepMemoryForOutOfMemory() {
  reserve = std::malloc(kReserveBytes);
  if (reserve == nullptr) return false;
  std::set_new_handler(giveBackReserveAndThrow);
  return true;
}

}  // namespace tobulletin
