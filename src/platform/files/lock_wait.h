#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace tobulletin {

// How every lock of the run waits for another run's, on every system: the same patience, the
// same words.

/// How long a run waits for another run's lock before it gives up.
inline constexpr std::chrono::milliseconds kLockPatience = std::chrono::seconds(60);

/// What a wait for a lock says.
struct LockWords {
  std::string_view named;    // the lock, as a failure to take it names it
  std::string_view waiting;  // the line on standard error while the run waits
  std::string_view holder;   // who holds it, as the cause of a wait that ran out begins
};

/// Takes a lock by `tryOnce`, which answers whether it holds it now and throws where it cannot
/// be tried, waiting for another run to let go for at most `patience` and saying once on
/// standard error that it waits. True once the lock is held; false, before any word of a wait,
/// when a try fails and `passOver` answers that the lock is not worth waiting for, and the run
/// goes on without it. Throws RunFailure "<holder> after N seconds; it may be stuck, or still at
/// work" when the wait runs out.
bool waitForTurn(const std::function<bool()>& tryOnce, std::chrono::milliseconds patience,
                 const LockWords& words, const std::function<bool()>& passOver = {});

}  // namespace tobulletin
