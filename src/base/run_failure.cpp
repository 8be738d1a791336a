/*
 * Builds the text of system failures and, where the system refused access, adds which account the
 * run works as. The accounts stand in one record shared by the whole process, which
 * noteWhoTheRunWorksAs fills; until then the note is empty and a message gives the system's reason
 * alone.
 */
#include "base/run_failure.h"

#include <cerrno>
#include <cstring>

namespace tobulletin {
namespace {

/// Who the run works as, and whose board it is, for the note of a refusal.
struct RunAccounts {
  std::string worker;
  std::string owner;
  std::string board;
};

// Made on first use with all three names empty, which the functions below take as not known.
RunAccounts& accounts() {
  static RunAccounts noted;
  return noted;
}

bool isRefusal(int error) {
  return error == EACCES || error == EPERM;
}

}  // namespace

std::string operationFailure(std::string_view operation, std::string_view named,
                             std::string_view reason) {
  std::string message(operation);
  message += ' ';
  message += named;
  message += ": ";
  message += reason;
  return message;
}

void failWithSystemError(std::string_view operation, std::string_view path, int error) {
  throw RunFailure(operationFailure(operation, path, systemReason(error)));
}

std::string systemReason(int error) {
  // With no entry owner, needsTheBoardsOwner is false, so the note never advises another account.
  return refusalReason(error, {});
}

std::string refusalReason(int error, std::string_view entryOwner) {
  // Copied at once, since a later call of strerror may overwrite its buffer.
  const std::string reason = std::strerror(error);
  const std::string note = isRefusal(error) ? whoTheRunWorksAs(entryOwner) : std::string();
  return note.empty() ? reason : reason + " " + note;
}

bool needsTheBoardsOwner(std::string_view entryOwner) {
  const RunAccounts& noted = accounts();
  // The first test keeps an unknown owner from equalling an empty `entryOwner`.
  return !noted.owner.empty() && entryOwner == noted.owner && noted.owner != noted.worker;
}

std::string whoTheRunWorksAs(std::string_view entryOwner) {
  const RunAccounts& noted = accounts();
  if (noted.worker.empty()) return {};
  const std::string worker = "(the run works as " + noted.worker;
  if (noted.owner.empty()) return worker + ")";
  if (noted.owner == noted.worker) return worker + ", the owner of " + noted.board + ")";
  const std::string both = worker + ", and " + noted.owner + " owns the board " + noted.board;
  // What the owner may do and the worker may not, a run as the owner does.
  if (!needsTheBoardsOwner(entryOwner)) return both + ")";
  // The last parenthesis closes the one `worker` opened; the one before it closes "(runuser".
  return both + ": run the job as " + noted.owner + " (runuser -u " + noted.owner +
         " --, or User=" + noted.owner + " in its unit))";
}

void noteWhoTheRunWorksAs(std::string worker, std::string owner, std::string board) {
  accounts() = {std::move(worker), std::move(owner), std::move(board)};
}

}  // namespace tobulletin
