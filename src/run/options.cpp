#include "run/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/ascii_case.h"
#include "base/file_name.h"
#include "base/host_path.h"
#include "base/program_name.h"
#include "ranking/excluded_players.h"

namespace tobulletin {
namespace {

enum LongOnly { kDrive = 256, kHtml, kJson, kPreview, kExclude };

constexpr const char* kShortOptions = "hVqnC:";
const option kLongOptions[] = {{"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, 'V'},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"directory", required_argument, nullptr, 'C'},
                               {"drive", required_argument, nullptr, kDrive},
                               {"html", required_argument, nullptr, kHtml},
                               {"json", required_argument, nullptr, kJson},
                               {"check", no_argument, nullptr, 'n'},
                               {"preview", optional_argument, nullptr, kPreview},
                               {"exclude", required_argument, nullptr, kExclude},
                               {nullptr, 0, nullptr, 0}};

/// "C:/srv/bbs" as drive C and its directory; nothing for any other form.
std::optional<DriveMapping> driveMappingOf(const std::string& value) {
  if (value.size() < 3 || value[1] != ':' || !isAsciiLetter(value[0])) return std::nullopt;
  return DriveMapping{asciiUpper(value[0]), value.substr(2)};
}

/// --preview's bulletin: the colour one unless "plain" is named.
std::optional<RunMode> previewMode(const char* value) {
  if (value == nullptr || std::string_view(value) == "colour") return RunMode::previewColour;
  if (std::string_view(value) == "plain") return RunMode::previewPlain;
  return std::nullopt;
}

/// Holds what getopt_long writes to standard error while it lives, so that its message, in its
/// own words, can be told as plain text like every other cause: an option may hold any byte.
class GetoptMessage {
 public:
  GetoptMessage() : capture_(open_memstream(&text_, &size_)) {
    if (capture_ != nullptr) stderr = capture_;
  }
  ~GetoptMessage() {
    restore();
    std::free(text_);
  }
  GetoptMessage(const GetoptMessage&) = delete;
  GetoptMessage& operator=(const GetoptMessage&) = delete;

  /// The message without the program's name and the newline getopt_long gives it.
  std::string take() {
    restore();
    std::string message = text_ != nullptr ? std::string(text_, size_) : std::string();
    const std::string prefix = causeLine({});  // getopt_long begins as a cause line does
    if (message.starts_with(prefix)) message.erase(0, prefix.size());
    while (message.ends_with('\n')) message.pop_back();
    return message;
  }

 private:
  void restore() {
    if (capture_ == nullptr) return;
    stderr = saved_;
    std::fclose(capture_);
    capture_ = nullptr;
  }

  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* saved_ = stderr;
  std::FILE* capture_;
};

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{kProgramName};  // how getopt_long's messages name the program
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  optind = 0;  // getopt keeps its place in globals; 0 starts it afresh
  opterr = 1;  // its own messages, which name an ambiguous abbreviation's candidates
  GetoptMessage getoptMessage;
  for (;;) {
    const int found = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (found == -1) break;
    switch (found) {
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case 'C':
        options.directory = optarg;
        break;
      case kDrive: {
        const auto mapping = driveMappingOf(optarg);
        if (!mapping)
          return {std::nullopt, "invalid drive mapping '" + std::string(optarg) +
                                    "' (use --drive=LETTER:DIRECTORY)"};
        // A backslash is the board's separator, never the host's: "C:\\srv\\bbs" would be
        // taken as a relative directory, and fail only after every player had been read.
        if (mapping->directory.find('\\') != std::string::npos)
          return {std::nullopt, "invalid drive mapping '" + std::string(optarg) +
                                    "' for '--drive': a host directory is written with '/' (give "
                                    "--drive=" +
                                    hostPath(optarg) + ")"};
        options.drives.push_back(*mapping);
        break;
      }
      case kHtml:
      case kJson:
        // A run that dropped an empty path would hide a mistyped crontab line.
        if (*optarg == '\0')
          return {std::nullopt, std::string("option '--") + (found == kHtml ? "html" : "json") +
                                    "' needs a file name"};
        (found == kHtml ? options.htmlPath : options.jsonPath) = optarg;
        break;
      case 'n':
        options.mode = RunMode::check;
        break;
      case kPreview: {
        const auto mode = previewMode(optarg);
        if (!mode)
          return {std::nullopt, "invalid argument '" + std::string(optarg) +
                                    "' for '--preview' (use colour or plain)"};
        options.mode = *mode;
        break;
      }
      case kExclude:
        if (!isPlayerStem(optarg))
          return {std::nullopt, "invalid player '" + std::string(optarg) +
                                    "' for '--exclude' (use the stem of a player's file: 1 to 8 "
                                    "characters, no blank, dot or \"*+,/:;<=>?[\\]|)"};
        options.excludedStems.emplace_back(optarg);
        break;
      default:  // getopt_long has told what is wrong
        return {std::nullopt, getoptMessage.take()};
    }
  }
  // An edition on a drive letter lies where the board's own paths on that drive do.
  for (const auto& [path, kind] :
       {std::pair{&options.htmlPath, "HTML edition"}, std::pair{&options.jsonPath, "JSON edition"}})
    if (hasDriveLetter(*path) && !hasDriveMapping(*path, options.drives))
      return {std::nullopt, "the " + FileName(kind, *path).described() + " is on drive " +
                                asciiUpper((*path)[0]) + ":, which no --drive option maps (give " +
                                "--drive=" + asciiUpper((*path)[0]) + ":DIRECTORY)"};
  for (int i = optind; i < argc; ++i) {
    if (i > optind) options.commandTail += ' ';
    options.commandTail += argv[static_cast<std::size_t>(i)];
  }
  return {options, ""};
}

}  // namespace tobulletin
