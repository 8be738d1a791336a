#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// A fresh name for a file that is about to replace another: short, so that a target of the
/// longest name the file system takes can still be replaced, and of one fixed pattern, so that
/// a later run knows what an earlier one left.
std::string newTemporaryName();

/// True for names that newTemporaryName gives.
bool isTemporaryName(std::string_view name);

/// Removes every file of the temporary pattern in the open directory `directory`: a run that
/// was killed between naming a replacement and renaming it leaves one. Only a run that holds
/// the board's lock calls this, so none of them is another run's. Best effort.
void removeStaleTemporaries(int directory);

}  // namespace tobulletin
