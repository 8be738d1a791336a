/*
 * Reads the one command line the listing helper understands. commandTextOf joins the arguments and
 * strips the "/C"; parseDirCommand splits that text into words and a redirection target, then
 * divides the pattern into directory and name. Whatever does not fit comes back as nothing instead
 * of as an error.
 */
#include "shell/dir_command.h"

#include "base/ascii_case.h"
#include "base/host_path.h"

namespace tobulletin {
namespace {

std::string_view withoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  return text;
}

/// The words of a command line and its one redirection target.
struct CommandWords {
  std::vector<std::string> words;
  std::optional<std::string> outputPath;
};

/// Splits at blanks and at '>', which takes the next word as its target. Nothing for a line
/// the helper cannot carry out: appending (">>"), two redirections, or '>' without a file.
std::optional<CommandWords> splitWords(std::string_view text) {
  CommandWords result;
  bool targetNext = false;
  for (text = withoutLeadingBlanks(text); !text.empty(); text = withoutLeadingBlanks(text)) {
    if (text.front() == '>') {
      // The first test catches ">>", where no word came between; the second catches a later '>'
      // once a target is known.
      if (targetNext || result.outputPath) return std::nullopt;
      targetNext = true;
      text.remove_prefix(1);
      continue;
    }
    // The first character is neither a blank nor '>', so each word has at least one character and
    // the loop moves on.
    std::size_t end = 0;
    while (end < text.size() && !isBlankOrTab(text[end]) && text[end] != '>') ++end;
    std::string word(text.substr(0, end));
    text.remove_prefix(end);
    if (targetNext) {
      result.outputPath = hostPath(std::move(word));
      targetNext = false;
    } else {
      result.words.push_back(std::move(word));
    }
  }
  if (targetNext) return std::nullopt;
  return result;
}

}  // namespace

std::optional<std::string> commandTextOf(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  const std::string_view rest = withoutLeadingBlanks(tail);
  // The "/C" need not be followed by a blank. For a shorter text substr gives what there is, which
  // then does not match.
  if (!equalIgnoringAsciiCase(rest.substr(0, 2), "/C")) return std::nullopt;
  return std::string(withoutLeadingBlanks(rest.substr(2)));
}

std::optional<DirCommand> parseDirCommand(std::string_view text) {
  const std::optional<CommandWords> line = splitWords(text);
  if (!line || line->words.empty() || line->words.size() > 2) return std::nullopt;
  if (!equalIgnoringAsciiCase(line->words.front(), "dir")) return std::nullopt;

  const std::string pattern = line->words.size() == 2 ? hostPath(line->words[1]) : "";
  const std::size_t slash = pattern.rfind('/');
  DirCommand command{".", pattern, line->outputPath};
  if (slash != std::string::npos) {
    command.directory = slash == 0 ? "/" : pattern.substr(0, slash);
    command.namePattern = pattern.substr(slash + 1);
  }
  return command;
}

}  // namespace tobulletin
