#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/file_name.h"
#include "platform/files/file_system.h"
#include "platform/posix/file_descriptor.h"

namespace tobulletin {

// What an operation asks of a walk to its file (PathWalker::resolve), and what it gets.

/// What an operation wants of a walk, stated once at its start.
struct WalkPolicy {
  std::string_view operation = {};  // "cannot open", for failures
  NameLookup lookup = NameLookup::anyLetterCase;
  /// What the last name is taken for.
  enum class Last {
    read,     // a file to read: a link there is followed, by the system where it may
    written,  // a file to replace: a link is followed to the file it leads to, or, for a device
              // or a FIFO, written through by the system where it may
    ownFile,  // a file of the run's own to replace: a link there is replaced, never followed
    kept,     // a name of its own: a link there stands for itself (a removal, the run's file)
    entered,  // a directory to enter, as each name before it
  } last = Last::read;
  /// Whether a directory missing on the way (or a file in its place) ends the walk unreached
  /// rather than failing it.
  bool missingEndsWalk = false;
  std::string_view after = {};  // what a failure adds after its reason
  /// Under the root rule, whether a link of another account's is followed where what it leads
  /// to belongs to that same account (the way to a board, which passes its owner's own links),
  /// rather than refused.
  bool followsOwnersLinks = false;
};

/// Where a walk ended: what each operation needs to act on its file with one call.
struct Resolved {
  bool reached = true;  // false where a missing directory ended the walk, as its policy allows
  FileDescriptor owned = {};  // the directory reached, held; invalid while it is the current one
  int directory = AT_FDCWD;
  std::string name = {};                   // the last name, as it stands on disk
  std::optional<struct stat> status = {};  // of that name; nothing for a file that is missing
  bool throughLink = false;                // the status is of what a link there leads to, which
                                           // the system follows: a device or a FIFO, or in /proc
  FileName found = "file";         // the file as it stands on disk, from the start directory
  FileName written = "file";       // the file as the user wrote it
  std::string directoryPath = {};  // the directory reached, from the start directory
  std::string refusal = {};  // why the file may be reached but not replaced; empty where it may
  std::string_view operation = {};
  std::string_view after = {};
};

}  // namespace tobulletin
