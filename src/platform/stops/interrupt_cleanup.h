#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace tobulletin {

/// What a signal that ends the run must clean up: the child it is waiting for and the files it
/// has made and not finished. A signal handler reads this, so it is kept in fixed storage and
/// `cleanUpNow` makes only async-signal-safe calls.
namespace interruptCleanup {

/// The child to stop first; 0 when there is none.
void watchChild(pid_t child);

/// Has `name`, relative to the open directory `directory` (or AT_FDCWD), removed by a signal
/// until `keepFile` is called with the slot returned. The directory must stay open until then.
/// Returns kNoSlot when every slot is taken or the name is too long; the file is then left.
std::size_t removeFileOnSignal(int directory, std::string_view name);
void keepFile(std::size_t slot);
inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

/// Has a signal put the terminal on `fd` back to `modes` until `keepTerminal` is called: the
/// trap's pause changes them to notice a single key.
void restoreTerminalOnSignal(int fd, const termios& modes);
void keepTerminal();

/// Gives the terminal its modes back, stops the watched child (SIGTERM, then SIGKILL after two
/// seconds), reaps it and removes every registered file. Async-signal-safe.
void cleanUpNow();

}  // namespace interruptCleanup
}  // namespace tobulletin
