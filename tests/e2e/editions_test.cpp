// The web and JSON editions as a nightly run leaves them: the page opened in a real browser,
// the JSON read by a real parser, both beside the bulletins they must agree with.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "base/cp437.h"
#include "e2e/board.h"
#include "output/colour_bulletin.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

using nlohmann::json;

// Runs the program on a board of nine awkward players and holds the editions it writes against
// fixed rows and against the plain bulletin of the same run. EditionBoard prepares the player
// files, the listing and the configuration, and its tests read the written files directly.
// BrowserBoard first makes top.html in SetUp, then starts Chromium on it to dump the page, to
// measure it through a probe page that frames it at two widths, and to take screenshots. Its tests
// are skipped where the browser is not installed.
const char* const kChromium = "/usr/bin/chromium";

// The stem names both the file users/STEM.DAT and the player's listing entry; the JSON edition
// must give it back as "file". It is independent of the name inside the data.
struct ListedPlayer {
  std::string stem;
  PlayerData data;
};

// Names that try markup, references, quotes and controls, glyphs of the board's character set,
// a name longer than its 17 places, and a player whose experience ranks nowhere.
const std::vector<ListedPlayer> kPlayers = {
    {"SCRIPT", {"<script>alert(1)</script>", 5000, 1, 2}},
    {"AMP", {"&amp;", 4000, 2, 3}},
    {"JORG", {"J\x94rg \xc9\xcd\xbb", 3000, 30, -120}},
    {"QUOTE", {"\"Quoted\" O'Neil", 2500, 4, 5}},
    {"BELL",
     {"Bell\x07"
      "Esc\x1b",
      2000, 5, 6}},
    {"KESTREL", {"Kestrel", 1234, 12, 250}},
    {"MARA", {"Mara Quill", 900, -3, -32768}},
    {"ASH", {"Ash", -5, 1, 1}},
    {"GRIMWALD", {"Grimwald the Grey Extra", 32767, 12345, 9000}},
};

/// The table rows the page must show: rank, name, level, experience, gold.
const std::vector<std::vector<std::string>> kShownRows = {
    {"1", "Grimwald the Grey", "12345", "32767", "9000"},
    {"2", "<script>alert(1)<", "1", "5000", "2"},
    {"3", "&amp;", "2", "4000", "3"},
    {"4", "J\u00f6rg \u2554\u2550\u2557", "30", "3000", "-120"},
    {"5", "\"Quoted\" O'Neil", "4", "2500", "5"},
    {"6", "Bell?Esc?", "5", "2000", "6"},
    {"7", "Kestrel", "12", "1234", "250"},
    {"8", "Mara Quill", "-3", "900", "-32768"},
};

/// A board of the players above, listed by its interpreter, with both bulletins configured.
class EditionBoard : public ::testing::Test {
 protected:
  // Lists the players in the order of kPlayers, which is not the order of rank: GRIMWALD is listed
  // last and must come first. The interpreter is written after the loop because it takes the
  // finished listing.
  EditionBoard() {
    std::string listing;
    for (const ListedPlayer& player : kPlayers) {
      listing += listingEntry(player.stem);
      board.write("users/" + player.stem + ".DAT", playerFile(player.data));
    }
    interpreter = board.writeListingInterpreter(listing);
    board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
  }

  // The caller gives only the edition options; the configuration file is added last, and COMSPEC
  // makes the run take its listing from the prepared interpreter.
  ProgramResult run(const std::vector<std::string>& editions) const {
    std::vector<std::string> arguments = editions;
    arguments.push_back("bulletin.cfg");
    return board.run(TOBULLETIN_PROGRAM,
                     {.arguments = arguments, .environment = {{"COMSPEC", interpreter}}});
  }

  Board board;
  std::string interpreter;
};

/// The same board opened in headless Chromium, each time with a fresh profile.
class BrowserBoard : public EditionBoard {
 protected:
  // A skip or a failed ASSERT here keeps the test body from running, so the browser tests may rely
  // on top.html being there.
  void SetUp() override {
    if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << "chromium is not installed";
    const ProgramResult result = run({"--html=top.html"});
    ASSERT_EQ(result.status, 0) << result.err;
  }

  ProgramResult browse(const std::vector<std::string>& arguments) const {
    // mkdtemp replaces the six X's in this string, so it has to run before the profile's path is
    // copied into the command and HOME.
    std::string profile = (board.root() / "profile.XXXXXX").string();
    if (mkdtemp(profile.data()) == nullptr) ADD_FAILURE() << "no profile directory";
    // The list starts with timeout's own argument: after 30 seconds a hung browser is ended and
    // timeout returns a status other than 0, which the callers' checks catch.
    std::vector<std::string> command{"30",
                                     kChromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + profile};
    // Chromium's sandbox refuses to run as root.
    if (geteuid() == 0) command.push_back("--no-sandbox");
    command.insert(command.end(), arguments.begin(), arguments.end());
    return board.run("/usr/bin/timeout",
                     {.arguments = command, .environment = {{"HOME", profile}}});
  }

  // Nothing is percent-encoded, so the board's path must be absolute and free of characters that
  // mean something in a URL.
  std::string url(const std::string& name) const {
    return "file://" + (board.root() / name).string();
  }
};

// A test-only page that frames the edition at a phone's width and at a desktop's and reports
// what the browser made of it. File URLs share an origin only with --allow-file-access-from-files.
constexpr const char* kProbePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<iframe id="w800" src="top.html" width="800" height="1000"></iframe>
<iframe id="w360" src="top.html" width="360" height="1000"></iframe>
<pre id="report"></pre>
<script>
window.addEventListener("load", () => {
  const measure = frame => {
    const page = frame.contentDocument;
    const table = page.querySelector("table").getBoundingClientRect();
    return {
      width: page.documentElement.clientWidth,
      scrollWidth: page.documentElement.scrollWidth,
      tableRight: table.right,
      tableBottom: table.bottom,
      scripts: page.querySelectorAll("script").length,
      title: page.title,
      footer: page.querySelector("footer").textContent,
      rows: [...page.querySelectorAll("tbody tr")].map(row => [...row.cells].map(c => c.textContent)),
    };
  };
  const report = {};
  for (const id of ["w800", "w360"]) report[id] = measure(document.getElementById(id));
  document.getElementById("report").textContent = JSON.stringify(report);
});
</script>
</body></html>
)";

/// The text of the element `<pre id="report">` in a dumped DOM, with its references resolved.
std::string reportIn(const std::string& dom) {
  const std::string open = "<pre id=\"report\">";
  const std::size_t start = dom.find(open);
  // An empty result is no valid JSON, so the caller's parse is discarded and the test fails with
  // the dumped page as its message.
  if (start == std::string::npos) return "";
  std::string text =
      dom.substr(start + open.size(), dom.find("</pre>", start) - start - open.size());
  // The ampersand comes last: a dumped "&amp;lt;" stands for the text "&lt;", and resolving
  // "&amp;" first would turn it into "<".
  const std::pair<std::string, std::string> references[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\u00a0"}, {"&amp;", "&"}};
  // The search goes on behind the character just put in. The player named "&amp;" is dumped as
  // "&amp;amp;", which becomes "&amp;" and must not be shortened again to "&".
  for (const auto& [reference, character] : references)
    for (std::size_t at = text.find(reference); at != std::string::npos;
         at = text.find(reference, at + character.size()))
      text.replace(at, reference.size(), character);
  return text;
}

TEST_F(BrowserBoard, TheRenderedPageShowsEveryNameAndNumberAsText) {
  const ProgramResult dump = browse({"--dump-dom", url("top.html")});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The bulletin has 17 places for a name: "<script>" and "alert(1)" take 16, so just the "<" of
  // the closing tag is left.
  EXPECT_NE(dump.out.find("<td class=\"name\">&lt;script&gt;alert(1)&lt;</td>"), std::string::npos);
  EXPECT_NE(dump.out.find("<td class=\"name\">&amp;amp;</td>"), std::string::npos);
  EXPECT_EQ(dump.out.find("<script"), std::string::npos);

  // Must lie beside top.html, because its frames name the edition by a relative path.
  board.write("probe.html", kProbePage);
  const ProgramResult probe =
      browse({"--allow-file-access-from-files", "--virtual-time-budget=10000", "--dump-dom",
              url("probe.html")});
  ASSERT_EQ(probe.status, 0) << probe.err;
  // With exceptions turned off a bad report yields a discarded value, so the next line can show
  // what the browser printed.
  const json report = json::parse(reportIn(probe.out), nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << probe.out;
  for (const auto& [id, width] : {std::pair{"w800", 800}, std::pair{"w360", 360}}) {
    SCOPED_TRACE(id);
    const json& page = report[id];
    EXPECT_EQ(page["rows"], json(kShownRows));
    EXPECT_EQ(page["scripts"], 0);
    EXPECT_EQ(page["title"], "Threx & Olvane: top ten");
    EXPECT_NE(page["footer"].get<std::string>().find("9 players on the board, 8 ranked"),
              std::string::npos);
    EXPECT_NE(page["footer"].get<std::string>().find(creditNotice), std::string::npos);
    // clientWidth leaves out a vertical scroll bar, so equality also shows that none took room
    // from the page.
    EXPECT_EQ(page["width"], width);
    EXPECT_LE(page["scrollWidth"], width) << "the page scrolls sideways";
    EXPECT_LE(page["tableRight"], width);
    // The frames are 1000 pixels high, so the whole table is visible without scrolling.
    EXPECT_LE(page["tableBottom"], 1000);
  }
}

/// Width and height from the header of a PNG file; zeros when it is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
  // A PNG starts with 8 signature bytes, then the header chunk's length and type of 4 bytes each,
  // which puts the width at byte 16 and the height at byte 20; 24 bytes are the least that hold
  // both.
  if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n") return {0, 0};
  // Reads four bytes, highest first: 00 00 03 20 gives 3 * 256 + 32 = 800. The cast to unsigned
  // char keeps bytes from 0x80 up from being sign-extended.
  const auto word = [&bytes](std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
  };
  return {word(16), word(20)};
}

TEST_F(BrowserBoard, ScreenshotsAtADesktopsAndAPhonesWidth) {
  for (const unsigned width : {800u, 360u}) {
    const std::string shot = "top-" + std::to_string(width) + ".png";
    const ProgramResult result =
        browse({"--screenshot=" + (board.root() / shot).string(),
                "--window-size=" + std::to_string(width) + ",1000", url("top.html")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(pngSize(board.read(shot)), std::pair(width, 1000u));
  }
}

/// A row of the plain bulletin as the JSON edition should give it: rank, name, numbers.
json rowOfPlainBulletin(std::size_t rank, const std::string& line) {
  // Searched from the right, so that a name holding the same text is not taken for the column. The
  // name lies between the three characters of the rank and this point.
  const std::size_t words = line.rfind("   Level");
  std::string name = line.substr(3, words - 3);
  // For an unfilled place the name is all blanks: find_last_not_of gives npos, adding 1 wraps to
  // 0, and the whole string is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  int level = 0, experience = 0, gold = 0;
  EXPECT_EQ(std::sscanf(line.c_str() + words, " Level%d Experience:%d Gold:%d", &level, &experience,
                        &gold),
            3)
      << line;
  return {{"rank", rank},
          {"name", cp437ToUtf8(name)},
          {"level", level},
          {"experience", experience},
          {"gold", gold}};
}

TEST_F(EditionBoard, TheScriptEditionHoldsThePlainBulletinsTopTen) {
  const ProgramResult result = run({"--json=top.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const json edition = json::parse(board.read("top.json"));
  EXPECT_EQ(edition["format"], 1);
  EXPECT_EQ(edition["game"], "Threx & Olvane");
  EXPECT_EQ(edition["players"], kPlayers.size());
  EXPECT_EQ(edition["ranked"], kShownRows.size());  // all but Ash, whose experience is below 0

  const std::string plain = board.read("TOPTEN.ASC");
  std::vector<std::string> lines;
  // Collects only lines that end in CR LF; text after the last one would be left out.
  for (std::size_t at = 0, end; (end = plain.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(plain.substr(at, end - at));
  // Three lines of heading and ten places. This must hold before the loop below, where rank 1
  // reads lines[3] and rank 10 reads lines[12], the last.
  ASSERT_EQ(lines.size(), 13u);
  json ranked = json::array();
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    const json row = rowOfPlainBulletin(rank, lines[rank + 2]);
    // Eight players are ranked, so places 9 and 10 have no name and are dropped, as the JSON
    // edition does not list them.
    if (!row["name"].get<std::string>().empty()) ranked.push_back(row);
  }
  ASSERT_EQ(ranked.size(), kShownRows.size());

  json withoutFiles = edition["topTen"];
  const std::vector<std::string> files{"GRIMWALD", "SCRIPT", "AMP",     "JORG",
                                       "QUOTE",    "BELL",   "KESTREL", "MARA"};
  // The plain bulletin does not show a player's file, so the stem is checked here in order of rank
  // and then removed to let the rest be compared whole.
  for (std::size_t n = 0; n < withoutFiles.size(); ++n) {
    EXPECT_EQ(withoutFiles[n]["file"], files[n]);
    withoutFiles[n].erase("file");
  }
  EXPECT_EQ(withoutFiles, ranked);
}

TEST_F(EditionBoard, PathsAreTheHostsAsGivenAndAnEarlierFileKeepsItsMode) {
  board.write("TOP.HTML", "capitals");
  board.write("top.html", "yesterday");
  // A new file made with 0666 under the common umask 022 would get 0644, so finding 0604
  // afterwards shows that the earlier mode was kept.
  chmod((board.root() / "top.html").c_str(), 0604);
  // The backslash is part of the file's name here: the run must make one file called out\top.json,
  // not a directory out. Likewise top.html must not be matched to TOP.HTML, though bulletin paths
  // ignore letter case.
  const ProgramResult result = run({"--html=top.html", "--json=out\\top.json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(board.read("TOP.HTML"), "capitals");
  EXPECT_TRUE(board.read("top.html").starts_with("<!DOCTYPE html>"));
  // Zeroed, so that a failed stat leaves mode 0 and the comparison fails.
  struct stat status {};
  stat((board.root() / "top.html").c_str(), &status);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_FALSE(board.exists("out"));
  EXPECT_EQ(json::parse(board.read("out\\top.json"))["players"], kPlayers.size());
}

TEST_F(EditionBoard, BothBulletinsMayGoToOneDeviceForABoardThatWantsOnlyItsEditions) {
  // Three outputs share one path here, which would be a collision for an ordinary file but must be
  // accepted for a device.
  board.write("bulletin.cfg", "reserved\r\n/dev/null\r\n/dev/null\r\n");
  const ProgramResult result = run({"--html=top.html", "--json=/dev/null"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(board.read("top.html").starts_with("<!DOCTYPE html>"));
  // The device must be written in place; a run that renamed a finished file over it would leave a
  // regular file here.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(EditionBoard, AnEditionThatCannotBeMadeEndsTheRunThroughTheTrapBeforeAnyFileIsWritten) {
  // This edition could be written, so its old text shows whether the run stopped before writing
  // the good output as well as the bad one.
  board.write("top.json", "yesterday");
  const auto before = board.snapshot();
  const ProgramResult result = run({"--html=missing/top.html", "--json=top.json"});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.ends_with(kTrapOutput));
  // The message gives the start directory with symbolic links resolved, hence canonical rather
  // than the board's path as it stands.
  EXPECT_EQ(result.err,
            "tobulletin: cannot create HTML edition missing/top.html: cannot find missing in " +
                std::filesystem::canonical(board.root()).string() +
                ": No such file or directory\n");
  EXPECT_EQ(board.snapshot(), before);
}

}  // namespace
}  // namespace tobulletin::testing
