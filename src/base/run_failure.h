#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tobulletin {

/// The one error of the program: whatever fails, anywhere, becomes a RunFailure. Its text is the
/// cause, in the sysop's words: the operation, the file and the system's reason. Run control
/// catches it, turns it into the error trap and ends the run with status 1; what fails before
/// the run has begun (the options' -C, the drop from root) is caught by the program's entry,
/// which shows the cause alone. Callers on the console only ever see the trap message.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The one form of a failed operation's cause: "<operation> <named>: <reason>".
std::string operationFailure(std::string_view operation, std::string_view named,
                             std::string_view reason);

/// Throws a RunFailure "<operation> <path>: <systemReason(error)>".
[[noreturn]] void failWithSystemError(std::string_view operation, std::string_view path, int error);

/// strerror(error); for a refusal (EACCES, EPERM), followed by the note of who the run works
/// as and who owns the board, in brackets, since the account may be neither the one that
/// started it nor the board's: "(the run works as bbs, the owner of /srv/bbs/threx)".
std::string systemReason(int error);

/// As systemReason, for a refusal of an entry that `entryOwner` owns (a user's name, as the
/// note names users): where that is the board's owner and the run works as another account,
/// the note ends with the way on, a run as the owner (runuser -u OWNER --, or User=OWNER).
std::string refusalReason(int error, std::string_view entryOwner);

/// The note itself, in brackets: "(the run works as alice, and bbs owns the board
/// /srv/bbs/threx)", with the way on where `entryOwner` calls for the board's owner (see
/// needsTheBoardsOwner); empty until one is set.
std::string whoTheRunWorksAs(std::string_view entryOwner);

/// True when `entryOwner` is the board's owner and the run works as another account, so that
/// what it refuses is the owner's to do.
bool needsTheBoardsOwner(std::string_view entryOwner);

/// Sets that note for the rest of the run: the account the run works as, and the owner of the
/// board, the directory `board` (empty where it cannot be told).
void noteWhoTheRunWorksAs(std::string worker, std::string owner, std::string board);

}  // namespace tobulletin
