#pragma once

namespace tobulletin {

/// Sets memory aside for the moment the address space runs out. A throw needs memory of its own
/// for the exception; without the reserve, a std::bad_alloc near the limit could not be thrown
/// and the program would end in std::terminate instead of telling "out of memory". The first
/// allocation that fails gives the reserve back and throws std::bad_alloc into that room.
/// Returns false when even the reserve cannot be had: the caller tells "out of memory" at once.
bool keepMemoryForOutOfMemory();

}  // namespace tobulletin
