#include "run/options.h"

#include <getopt.h>

#include <string_view>

#include "platform/ascii_case.h"

namespace tobulletin {
namespace {

enum LongOnly { kDrive = 256, kHtml, kJson };

constexpr const char* kShortOptions = "hVqC:";
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},           {"version", no_argument, nullptr, 'V'},
    {"quiet", no_argument, nullptr, 'q'},          {"directory", required_argument, nullptr, 'C'},
    {"drive", required_argument, nullptr, kDrive}, {"html", required_argument, nullptr, kHtml},
    {"json", required_argument, nullptr, kJson},   {nullptr, 0, nullptr, 0}};

/// "C:/srv/bbs" as drive C and its directory; nothing for any other form.
std::optional<DriveMapping> driveMappingOf(const std::string& value) {
  if (value.size() < 3 || value[1] != ':' || !isAsciiLetter(value[0])) return std::nullopt;
  return DriveMapping{asciiUpper(value[0]), value.substr(2)};
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{"tobulletin"};  // how getopt_long's messages name the program
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  optind = 0;  // getopt keeps its place in globals; 0 starts it afresh
  opterr = 1;  // its own messages, which name an ambiguous abbreviation's candidates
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
        options.drives.push_back(*mapping);
        break;
      }
      case kHtml:
        options.htmlPath = optarg;
        break;
      case kJson:
        options.jsonPath = optarg;
        break;
      default:  // getopt_long has told what is wrong
        return {std::nullopt, ""};
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (i > optind) options.commandTail += ' ';
    options.commandTail += argv[static_cast<std::size_t>(i)];
  }
  return {options, ""};
}

}  // namespace tobulletin
