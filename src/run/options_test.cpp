/*
 * Feeds parseCommandLine word lists without the program's name and compares the Options or the
 * exact usage error it returns. Lines that should be accepted go through parsed, refused ones
 * through usageErrorOf, which also checks that standard error stayed empty. The cases can run in
 * any order, because the parser sets getopt's global place back to 0 at each call. Where hosts
 * treat backslashes or drive letters differently, a platform constant picks the expected result.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include "platform/files/host_names.h"

namespace tobulletin {
namespace {

// An unexpected usage error fails the test here without ending it; the default Options then stand
// in, so that the caller's comparisons never read an empty optional.
Options parsed(const std::vector<std::string>& arguments) {
  const ParsedCommandLine line = parseCommandLine(arguments);
  EXPECT_EQ(line.usageError, "");
  return line.options.value_or(Options{});
}

TEST(CommandLine, OperandsJoinedByBlanksAreTheCommandTail) {
  EXPECT_EQ(parsed({}).commandTail, "");
  EXPECT_EQ(parsed({"my", "board.cfg"}).commandTail, "my board.cfg");
  // Options may follow an operand: -C takes "/srv" as its argument, so only "board.cfg" is left to
  // join.
  EXPECT_EQ(parsed({"-q", "board.cfg", "-C", "/srv"}).commandTail, "board.cfg");
  // After "--" even "--help" is an operand, and the "--" itself is dropped.
  EXPECT_EQ(parsed({"--", "-odd.cfg", "--help"}).commandTail, "-odd.cfg --help");
}

TEST(CommandLine, EveryOptionInItsShortAndLongForm) {
  const Options options = parsed({"-q", "-C", "/srv/bbs", "--drive=c:/srv/bbs", "--drive", "D:/mnt",
                                  "--html=top.html", "--json", "top.json", "x.cfg"});
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.directory, "/srv/bbs");
  // Fatal, unlike the checks around it, because the next lines index both drives.
  ASSERT_EQ(options.drives.size(), 2u);
  // The letter was typed as "c"; driveMappingOf raises it to upper case.
  EXPECT_EQ(options.drives[0].letter, 'C');
  EXPECT_EQ(options.drives[0].directory, "/srv/bbs");
  EXPECT_EQ(options.drives[1].letter, 'D');
  EXPECT_EQ(options.editions.at(Edition::html), "top.html");
  EXPECT_EQ(options.editions.at(Edition::json), "top.json");
  EXPECT_EQ(options.commandTail, "x.cfg");

  // Help and version are plain flags to the parser, so one line may set both; choosing between
  // them is left to the caller.
  const Options longForms = parsed({"--quiet", "--directory=/srv", "--help", "--version"});
  EXPECT_TRUE(longForms.quiet && longForms.help && longForms.version);
  EXPECT_EQ(longForms.directory, "/srv");
  EXPECT_TRUE(parsed({"-h", "board.cfg"}).help);
  EXPECT_TRUE(parsed({"-V"}).version);
}

TEST(CommandLine, AnEditionOnADriveNeedsItsMappingGivenAnywhere) {
  // Drives are checked only once all options are read, so --drive may come after the edition that
  // relies on it. The path is kept as typed, backslashes included: parsing checks the mapping but
  // does not apply it.
  EXPECT_EQ(
      parsed({"--html=C:\\WWW\\TOP.HTM", "--drive=c:/srv/bbs", "b.cfg"}).editions.at(Edition::html),
      "C:\\WWW\\TOP.HTM");
  EXPECT_EQ(parsed({"--json=/srv/top.json", "b.cfg"}).editions.at(Edition::json), "/srv/top.json");
}

TEST(CommandLine, ExcludeIsRepeatedForEachPlayerLeftOut) {
  EXPECT_TRUE(parsed({"b.cfg"}).excludedStems.empty());
  // The stems keep their order and letter case; only the extension goes, so "Sysop.dat" becomes
  // "Sysop".
  EXPECT_EQ(
      parsed({"--exclude=TEST", "b.cfg", "--exclude", "gone", "--exclude=Sysop.dat"}).excludedStems,
      (std::vector<std::string>{"TEST", "gone", "Sysop"}));
}

TEST(CommandLine, ARunThatWritesNothingIsAskedForByMode) {
  // These options all set the one mode field, so the last one given wins: "-n --preview" would end
  // as previewColour.
  const std::vector<std::pair<std::vector<std::string>, RunMode>> cases{
      {{"b.cfg"}, RunMode::replace},
      {{"-n", "b.cfg"}, RunMode::check},
      {{"--check", "b.cfg"}, RunMode::check},
      {{"--preview", "b.cfg"}, RunMode::previewColour},
      {{"--preview=colour", "b.cfg"}, RunMode::previewColour},
      {{"--preview=plain", "b.cfg"}, RunMode::previewPlain},
  };
  for (const auto& [arguments, mode] : cases) EXPECT_EQ(parsed(arguments).mode, mode);
  // An optional argument is only ever attached: the word after --preview is the operand.
  EXPECT_EQ(parsed({"--preview", "plain"}).commandTail, "plain");
}

TEST(CommandLine, TimeoutIsWholeSecondsAndZeroForNoLimit) {
  using std::chrono::seconds;
  // The limit itself is accepted, since timeoutOf refuses only what exceeds 24 hours, 86400
  // seconds.
  const std::vector<std::pair<std::vector<std::string>, seconds>> cases{
      {{"b.cfg"}, seconds(600)},
      {{"--timeout=3", "b.cfg"}, seconds(3)},
      {{"--timeout", "0", "b.cfg"}, seconds(0)},
      {{"--timeout=86400", "b.cfg"}, seconds(86400)},
  };
  for (const auto& [arguments, timeout] : cases) EXPECT_EQ(parsed(arguments).timeout, timeout);
}

/// The cause of a usage error, getopt_long's own message or ours; getopt_long itself must have
/// written nothing.
std::string usageErrorOf(const std::vector<std::string>& arguments) {
  ::testing::internal::CaptureStderr();
  const ParsedCommandLine line = parseCommandLine(arguments);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The failure message names the last word, so the list must not be empty.
  EXPECT_FALSE(line.options) << arguments.back();
  return line.usageError;
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  // An ambiguous word is cut at "=" before it is matched, so "--d=x" is looked up as "d" and finds
  // directory and drive. "--dir" fits directory alone, and its refusal gives the full name. "-C"
  // also has a long form, but is reported by its letter because the word typed does not start with
  // "--".
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--x"}, "unrecognized option '--x'"},
      // An abbreviation of two options names both, in getopt_long's order.
      {{"--h"}, "option '--h' is ambiguous; possibilities: '--help' '--html'"},
      {{"--d=x"}, "option '--d=x' is ambiguous; possibilities: '--directory' '--drive'"},
      {{"--HELP"}, "unrecognized option '--HELP'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-C"}, "option requires an argument -- 'C'"},
      {{"--html"}, "option '--html' requires an argument"},
      {{"--quiet=yes"}, "option '--quiet' doesn't allow an argument"},
      {{"--drive=/srv/bbs"}, "invalid drive mapping '/srv/bbs' (use --drive=LETTER:DIRECTORY)"},
      // After operands, which getopt moves aside as it goes, and after other options.
      {{"board.cfg", "--x"}, "unrecognized option '--x'"},
      {{"a", "b", "--quiet=1"}, "option '--quiet' doesn't allow an argument"},
      {{"board.cfg", "--dir"}, "option '--directory' requires an argument"},
      {{"--quiet", "-xq"}, "invalid option -- 'x'"},
      {{"--html=", "b.cfg"}, "option '--html' needs a file name"},
      {{"--json", "", "b.cfg"}, "option '--json' needs a file name"},
      {{"--preview=ansi"}, "invalid argument 'ansi' for '--preview' (use colour or plain)"},
      {{"--exclude=KESTREL.TXT"},
       "invalid player 'KESTREL.TXT' for '--exclude' (use the stem of a player's file, with or "
       "without .DAT: 1 to 8 characters, no blank, dot or \"*+,/:;<=>?[\\]|)"},
      {{"--exclude=.dat"},
       "invalid player '.dat' for '--exclude' (use the stem of a player's file, with or without "
       ".DAT: 1 to 8 characters, no blank, dot or \"*+,/:;<=>?[\\]|)"},
  };
  for (const auto& [arguments, error] : cases) EXPECT_EQ(usageErrorOf(arguments), error);
}

// Where '\\' is no separator of the host's, a backslash would make a relative directory of
// a drive's; on Windows it is the host's own separator.
TEST(CommandLine, ABackslashInADrivesDirectoryIsAUsageErrorWhereItSeparatesNoHostNames) {
  const std::vector<std::string> arguments{"--drive=C:\\srv\\bbs", "b.cfg"};
  if (kBackslashSeparatesHostNames) {
    const ParsedCommandLine line = parseCommandLine(arguments);
    ASSERT_TRUE(line.options) << line.usageError;
    // The directory is everything after the colon, so its leading backslash stays.
    EXPECT_EQ(line.options->drives.at(0).directory, "\\srv\\bbs");
    return;
  }
  EXPECT_EQ(usageErrorOf(arguments),
            "invalid drive mapping 'C:\\srv\\bbs' for '--drive': a host directory is written "
            "with '/' (give --drive=C:/srv/bbs)");
}

// Where the host has no drive letters of its own, an edition on one needs its --drive; on
// Windows it is the machine's own drive, and the edition's path stands as written.
TEST(CommandLine, AnEditionOnADriveNoOptionMapsIsAUsageErrorWhereTheHostHasNoDriveLetters) {
  // In the second case D: is mapped but C: is not, and a mapping serves its own letter only. The
  // message names the drive in upper case yet quotes the path as typed.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--html=C:\\BBS\\TOP.HTM", "b.cfg"},
       "the HTML edition C:\\BBS\\TOP.HTM is on drive C:, which no --drive option maps to a "
       "directory "
       "(give --drive=C:DIRECTORY)"},
      {{"--drive=D:/mnt", "--json=c:/top.json", "b.cfg"},
       "the JSON edition c:/top.json is on drive C:, which no --drive option maps to a directory "
       "(give --drive=C:DIRECTORY)"},
  };
  for (const auto& [arguments, error] : cases) {
    if (kDriveLettersAreTheHosts)
      EXPECT_EQ(parsed(arguments).commandTail, "b.cfg") << arguments.front();
    else
      EXPECT_EQ(usageErrorOf(arguments), error);
  }
}

TEST(CommandLine, ATimeoutThatIsNoWholeNumberOfSecondsIsAUsageError) {
  // "86401" is one second over the limit. The twenty digits are refused by their length, before
  // std::stol could throw for a number out of its range.
  for (const char* value : {"", "-1", "10s", "1.5", "86401", "99999999999999999999"})
    EXPECT_EQ(usageErrorOf({std::string("--timeout=") + value, "b.cfg"}),
              std::string("invalid argument '") + value +
                  "' for '--timeout' (use whole seconds, at most 86400, or 0 for no limit)");
}

}  // namespace
}  // namespace tobulletin
