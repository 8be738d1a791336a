#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// The command text of an invocation "/C COMMAND": the arguments joined by single blanks, then
/// what follows "/C" or "/c" and its blanks. Nothing when the invocation does not begin so.
std::optional<std::string> commandTextOf(const std::vector<std::string>& arguments);

/// The one command the listing helper knows: `dir [PATTERN] [>FILE]`.
struct DirCommand {
  std::string directory;                  // in host form ('/' between names); "." when not given
  std::string namePattern;                // the pattern's last part as written; may be empty
  std::optional<std::string> outputPath;  // in host form, when the listing is redirected

  friend bool operator==(const DirCommand&, const DirCommand&) = default;
};

/// The dir command in `text`, or nothing when `text` is any other command. The name "dir" is
/// matched without regard to case; '>' redirects with or without a blank before the file name.
std::optional<DirCommand> parseDirCommand(std::string_view text);

}  // namespace tobulletin
