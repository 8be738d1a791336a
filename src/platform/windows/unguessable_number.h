#pragma once

#include <cstdint>

namespace tobulletin {

/// A number from the system's own randomness, which no other account can foretell.
std::uint64_t unguessableNumber();

}  // namespace tobulletin
