#include "run/options.h"

#include <getopt.h>

#include <iterator>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "base/dos_name.h"
#include "base/file_name.h"
#include "base/host_path.h"
#include "base/program_name.h"
#include "input/excluded_players.h"
#include "platform/files/host_names.h"

namespace tobulletin {
namespace {

// An edition's option has the value kFirstEdition and its row in kEditionOptions.
enum LongOnly { kDrive = 256, kPreview, kExclude, kTimeout, kFirstEdition };

constexpr const char* kShortOptions = "hVqnC:";
constexpr option kRunOptions[] = {{"help", no_argument, nullptr, 'h'},
                                  {"version", no_argument, nullptr, 'V'},
                                  {"quiet", no_argument, nullptr, 'q'},
                                  {"directory", required_argument, nullptr, 'C'},
                                  {"drive", required_argument, nullptr, kDrive},
                                  {"check", no_argument, nullptr, 'n'},
                                  {"preview", optional_argument, nullptr, kPreview},
                                  {"exclude", required_argument, nullptr, kExclude},
                                  {"timeout", required_argument, nullptr, kTimeout}};

/// getopt_long's table: the run's own options, each edition's, then the row that ends it.
const std::vector<option>& longOptions() {
  static const std::vector<option> table = [] {
    std::vector<option> rows(std::begin(kRunOptions), std::end(kRunOptions));
    for (std::size_t row = 0; row < kEditionOptions.size(); ++row)
      rows.push_back({kEditionOptions[row].name, required_argument, nullptr,
                      kFirstEdition + static_cast<int>(row)});
    rows.push_back({nullptr, 0, nullptr, 0});
    return rows;
  }();
  return table;
}

/// The edition whose option has `value`; nullptr for any other option.
const EditionOption* editionOf(int value) {
  const auto row = static_cast<std::size_t>(value - kFirstEdition);
  return value >= kFirstEdition && row < kEditionOptions.size() ? &kEditionOptions[row] : nullptr;
}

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

/// --timeout's seconds: digits alone, at most a day's worth; nothing for any other form.
std::optional<std::chrono::seconds> timeoutOf(std::string_view value) {
  constexpr std::chrono::seconds kLongest = std::chrono::hours(24);
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != value.npos)
    return std::nullopt;
  const std::chrono::seconds timeout{std::stol(std::string(value))};
  if (timeout > kLongest) return std::nullopt;
  return timeout;
}

/// The option of `value` in the table; nullptr for none.
const option* longOptionOf(int value) {
  for (const option* entry = longOptions().data(); entry->name != nullptr; ++entry)
    if (entry->val == value) return entry;
  return nullptr;
}

/// What is wrong when getopt_long, told to keep quiet, has refused an option, in the GNU C
/// library's wording on every platform, since other libraries word it otherwise. `word` is the
/// one before optind: a refused long option whole, or the word of a letter refused for want of
/// its argument. optopt names the refused option by its value, 0 for none.
std::string refusalOf(std::string_view word) {
  if (optopt == 0) {  // a long option that names none of the table's, or more than one
    const std::string_view name = word.substr(2, word.find('=') - 2);
    std::string candidates;
    int matches = 0;
    for (const option* entry = longOptions().data(); entry->name != nullptr; ++entry) {
      if (!std::string_view(entry->name).starts_with(name)) continue;
      candidates += std::string(" '--") + entry->name + "'";
      ++matches;
    }
    if (matches < 2) return "unrecognized option '" + std::string(word) + "'";
    return "option '" + std::string(word) + "' is ambiguous; possibilities:" + candidates;
  }
  const option* longForm = longOptionOf(optopt);
  if (longForm != nullptr && word.starts_with("--"))
    return std::string("option '--") + longForm->name + "' " +
           (longForm->has_arg == no_argument ? "doesn't allow an argument"
                                             : "requires an argument");
  const char letter = static_cast<char>(optopt);
  if (letter != ':' && std::string_view(kShortOptions).find(letter) != std::string_view::npos)
    return std::string("option requires an argument -- '") + letter + "'";
  return std::string("invalid option -- '") + letter + "'";
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{kProgramName};  // getopt_long takes the program's name first
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  optind = 0;  // getopt keeps its place in globals; 0 starts it afresh
  opterr = 0;  // refusalOf words the refusals: an option may hold any byte
  for (;;) {
    const int found = getopt_long(argc, argv.data(), kShortOptions, longOptions().data(), nullptr);
    if (found == -1) break;
    if (const EditionOption* edition = editionOf(found)) {
      // A run that dropped an empty path would hide a mistyped crontab line.
      if (*optarg == '\0')
        return {std::nullopt, std::string("option '--") + edition->name + "' needs a file name"};
      options.editions[edition->edition] = optarg;
      continue;
    }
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
        // Where a backslash is no separator of the host's, "C:\\srv\\bbs" would be taken as a
        // relative directory, and fail only after every player had been read.
        if (!kBackslashSeparatesHostNames && mapping->directory.find('\\') != std::string::npos)
          return {std::nullopt, "invalid drive mapping '" + std::string(optarg) +
                                    "' for '--drive': a host directory is written with '/' (give "
                                    "--drive=" +
                                    hostPath(optarg) + ")"};
        options.drives.push_back(*mapping);
        break;
      }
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
      case kExclude: {
        const std::string_view stem = excludedStemOf(optarg);
        if (!isPlayerStem(stem))
          return {std::nullopt, "invalid player '" + std::string(optarg) +
                                    "' for '--exclude' (use the stem of a player's file, with or "
                                    "without .DAT: 1 to 8 characters, no blank, dot or " +
                                    std::string(kDosReserved) + ")"};
        options.excludedStems.emplace_back(stem);
        break;
      }
      case kTimeout: {
        const auto timeout = timeoutOf(optarg);
        if (!timeout)
          return {std::nullopt, "invalid argument '" + std::string(optarg) +
                                    "' for '--timeout' (use whole seconds, at most 86400, or 0 "
                                    "for no limit)"};
        options.timeout = *timeout;
        break;
      }
      default:  // getopt_long has refused the word before optind, or one letter of it
        return {std::nullopt, refusalOf(argv[static_cast<std::size_t>(optind - 1)])};
    }
  }
  // An edition on a drive letter lies where the board's own paths on that drive do.
  for (const EditionOption& edition : kEditionOptions) {
    const auto named = options.editions.find(edition.edition);
    if (named == options.editions.end()) continue;
    const std::string& path = named->second;
    if (hasUnmappedDrive(path, options.drives))
      return {std::nullopt, "the " + unmappedDrive(FileName(edition.kind, path))};
  }
  for (int i = optind; i < argc; ++i) {
    if (i > optind) options.commandTail += ' ';
    options.commandTail += argv[static_cast<std::size_t>(i)];
  }
  return {options, ""};
}

}  // namespace tobulletin
