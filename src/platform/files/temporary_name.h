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
/// the lock on `directory` calls this, so none of them is another run's. Best effort.
void removeStaleTemporaries(int directory);

/// As removeStaleTemporaries, for a directory beyond the board's lock (a text directory or a
/// web root that several boards write into): only temporaries untouched for an hour go, since
/// a younger one may be another board's run at work. Best effort.
void removeOldTemporaries(int directory);

}  // namespace tobulletin
