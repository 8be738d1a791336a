#include "run/options.h"

#include <getopt.h>

#include <cctype>
#include <string_view>

namespace tobulletin {
namespace {

enum LongOnly { kDrive = 256, kHtml, kJson, kPreview };

constexpr const char* kShortOptions = ":hVqnC:";
const option kLongOptions[] = {{"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, 'V'},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"directory", required_argument, nullptr, 'C'},
                               {"drive", required_argument, nullptr, kDrive},
                               {"html", required_argument, nullptr, kHtml},
                               {"json", required_argument, nullptr, kJson},
                               {"check", no_argument, nullptr, 'n'},
                               {"preview", optional_argument, nullptr, kPreview},
                               {nullptr, 0, nullptr, 0}};

/// "C:/srv/bbs" as drive C and its directory; nothing for any other form.
std::optional<DriveMapping> driveMappingOf(const std::string& value) {
  if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0])))
    return std::nullopt;
  return DriveMapping{static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))),
                      value.substr(2)};
}

/// --preview's bulletin: the colour one unless "plain" is named.
std::optional<RunMode> previewMode(const char* value) {
  if (value == nullptr || std::string_view(value) == "colour") return RunMode::previewColour;
  if (std::string_view(value) == "plain") return RunMode::previewPlain;
  return std::nullopt;
}

/// How getopt_long names the option that `argument` holds, for a usage error.
std::string optionWord(const std::string& argument) {
  return argument.substr(0, argument.find('='));
}

/// True when `word` is a long option (or an abbreviation of one) that getopt_long reports as
/// `found`; 0 stands for a long option it does not know.
bool isLongOption(const std::string& word, int found) {
  if (!word.starts_with("--") || word == "--") return false;
  if (found == 0) return true;
  const std::string name = optionWord(word).substr(2);
  for (const option* known = kLongOptions; known->name != nullptr; ++known) {
    if (known->val == found && std::string_view(known->name).starts_with(name)) return true;
  }
  return false;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"tobulletin"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  optind = 0;  // getopt keeps its place in globals; 0 starts it afresh
  opterr = 0;  // the usage error is reported by the caller
  for (;;) {
    const int found = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (found == -1) break;
    // A long option's word has been taken whole, and permuted into place, by the time getopt
    // reports on it; a short one may still be in the middle of its word.
    const std::string word = argv[static_cast<std::size_t>(optind - 1)];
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
      case ':':
        if (isLongOption(word, optopt))
          return {std::nullopt, "option '" + optionWord(word) + "' requires an argument"};
        return {std::nullopt,
                std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'"};
      default:
        if (!isLongOption(word, optopt))
          return {std::nullopt,
                  std::string("invalid option -- '") + static_cast<char>(optopt) + "'"};
        if (optopt != 0)
          return {std::nullopt, "option '" + optionWord(word) + "' doesn't allow an argument"};
        return {std::nullopt, "unrecognized option '" + optionWord(word) + "'"};
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (i > optind) options.commandTail += ' ';
    options.commandTail += argv[static_cast<std::size_t>(i)];
  }
  return {options, ""};
}

}  // namespace tobulletin
