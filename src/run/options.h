#pragma once

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/drive_path.h"
#include "run/run_mode.h"

namespace tobulletin {

/// An edition of the top ten that a run writes beside the bulletins when its option names a file.
enum class Edition { html, json };

/// An edition's row: its option, --NAME=FILE, and the words that name its file in messages.
struct EditionOption {
  Edition edition;
  const char* name;
  const char* kind;
};

/// Every edition, in the order a run writes them after the bulletins.
inline constexpr std::array kEditionOptions{
    EditionOption{Edition::html, "html", "HTML edition"},
    EditionOption{Edition::json, "json", "JSON edition"},
};

/// What the command line asks of one run.
struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;                       // no progress lines
  std::string directory;                    // -C: where the run starts; empty for the current one
  std::vector<DriveMapping> drives;         // --drive, in the order given
  std::map<Edition, std::string> editions;  // --html and the others: the path of each one named
  std::vector<std::string> excludedStems;   // --exclude: players left out of the ranking
  std::string commandTail;                  // the operands joined by single blanks
  RunMode mode = RunMode::replace;          // -n, --check and --preview: a run that writes nothing
  std::chrono::seconds timeout{600};  // --timeout: the longest the run may take; 0 for no limit
};

/// The command line read, or nothing after a usage error.
struct ParsedCommandLine {
  std::optional<Options> options;
  /// The cause of a usage error: getopt_long's refusal in the GNU C library's words, or ours,
  /// e.g. for a drive mapping of the wrong form.
  std::string usageError;
};

/// Reads `arguments` (without the program's name) in the GNU style with getopt_long: options are
/// case-sensitive, may stand among the operands and may be abbreviated; "--" ends them. A
/// refusal of getopt_long's is worded as the GNU C library words it, "unrecognized option
/// '--x'", whatever library the program is built with; nothing is written to standard error
/// here.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace tobulletin
