// The runs that write nothing: a check that says where every file would go, and a preview of a
// bulletin on the sysop's UTF-8 terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "base/cp437.h"
#include "e2e/board.h"
#include "output/colour_bulletin.h"
#include "output/plain_bulletin.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

const PlayerData kKestrel{"Kestrel", 1234, 12, 250};

/// `text` with each CR LF made LF, as a Linux terminal ends its lines.
std::string withLfLineEnds(const std::string& text) {
  return std::regex_replace(text, std::regex("\r\n"), "\n");
}

/// The rows a check ends with: the plain bulletin of a board of `player`, its names in UTF-8,
/// its lines ended by LF.
std::string topTenRows(const PlayerData& player) {
  return "\n" + withLfLineEnds(cp437ToUtf8(bulletinOf(writePlainBulletin, {player})));
}

TEST(CheckRun, NamesEveryFileWithItsHostPathAndLeavesTheBoardAsItWas) {
  const Board board;
  writeNightlyBoard(board);
  board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\ntopten.asc\r\n");
  const PlayerData jorg{"J\x94rg", 1234, 12, 250};  // "Jörg" in the board's code page
  board.write("users/KESTREL.DAT", playerFile(jorg));
  const auto before = board.snapshot();
  for (const char* check : {"-n", "--check"}) {
    const ProgramResult result = board.run(
        TOBULLETIN_PROGRAM, {.arguments = {check, "--json=top.json", "bulletin.cfg"}, .input = ""});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "colour bulletin TOPTEN.ANS -> TOPTEN.ANS: would be replaced\n"
              "plain bulletin topten.asc -> TOPTEN.ASC: would be replaced\n"
              "JSON edition top.json -> top.json: would be created\n" +
                  topTenRows(jorg));
    EXPECT_NE(result.out.find("J\u00f6rg"), std::string::npos);
    EXPECT_EQ(board.snapshot(), before);  // no bulletin, no edition, no listing left
  }
}

TEST(CheckRun, ShowsPathsInTheBoardsCodePageInUtf8WithNoCarriageReturn) {
  const Board board;
  writeNightlyBoard(board);
  board.write("bulletin.cfg", "reserved\r\nT\x8eTEN.ANS\r\nTOPTEN.ASC\r\n");  // "TÄTEN.ANS"
  const ProgramResult result =
      board.run(TOBULLETIN_PROGRAM, {.arguments = {"--check", "bulletin.cfg"}, .input = ""});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(
      result.out.starts_with("colour bulletin T\u00c4TEN.ANS -> T\u00c4TEN.ANS: would be "
                             "created\n"))
      << result.out;
  EXPECT_EQ(result.out.find('\r'), std::string::npos);
}

TEST(CheckRun, MapsADosConfigurationThroughItsDrive) {
  const Board board;
  board.write("users/KESTREL.DAT", playerFile(kKestrel));
  board.write("dos/BBS/BULLETIN.CFG",
              "reserved\r\nC:\\BBS\\GFILES\\TOPTEN.ANS\r\nC:TOPTEN.ASC\r\n");
  board.write("dos/bbs/gfiles/topten.ans", kOldColour);
  fs::rename(board.root() / "dos/BBS/BULLETIN.CFG", board.root() / "dos/bbs/bulletin.cfg");
  fs::remove_all(board.root() / "dos/BBS");
  const std::string drive = (board.root() / "dos").string();
  const auto before = board.snapshot();
  const ProgramResult result = board.run(
      TOBULLETIN_PROGRAM,
      {.arguments = {"--check", "--drive=c:" + drive, "C:\\BBS\\BULLETIN.CFG"}, .input = ""});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "colour bulletin C:\\BBS\\GFILES\\TOPTEN.ANS -> " + drive +
                            "/bbs/gfiles/topten.ans: would be replaced\n"
                            "plain bulletin C:TOPTEN.ASC -> " +
                            drive + "/TOPTEN.ASC: would be created\n" + topTenRows(kKestrel));
  EXPECT_EQ(board.snapshot(), before);
}

// The check and the run name a file they cannot make in one way: as the configuration writes
// it, then, for a path on a drive letter, its host path in the letter case on disk.
TEST(CheckRun, ATargetDirectoryTheRunCannotWriteFailsWithTheRunsOwnCause) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the check as nobody";
  if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv";
  const Board board;
  board.write("users/KESTREL.DAT", playerFile(kKestrel));
  fs::create_directory(board.root() / "gfiles");
  fs::create_directories(board.root() / "drive/bbs/gfiles");
  const std::string program = board.copyProgramsForAnotherUser();
  // nobody makes its listing in the board's directory, and may write nothing in the gfiles.
  fs::permissions(board.root(), fs::perms::all);
  // The board is root's, and so are its gfiles: the way on is a run as root.
  const std::string refused =
      ", which root owns: Permission denied (the run works as nobody, and root owns the board "
      "<board>: run the job as root (runuser -u root --, or User=root in its unit))";
  const struct {
    const char* what;
    std::string bulletins;
    std::string cause;
  } cases[] = {
      {"a host path", "gfiles\\TOPTEN.ANS\r\ngfiles\\TOPTEN.ASC",
       "cannot create colour bulletin gfiles/TOPTEN.ANS: cannot write in directory <board>/gfiles" +
           refused},
      {"a path on a drive letter", "C:\\BBS\\GFILES\\TOPTEN.ANS\r\nTOPTEN.ASC",
       "cannot create colour bulletin C:\\BBS\\GFILES\\TOPTEN.ANS "
       "(drive/bbs/gfiles/TOPTEN.ANS): cannot write in directory <board>/drive/bbs/gfiles" +
           refused},
  };
  for (const auto& c : cases) {
    board.write("bulletin.cfg", "reserved\r\n" + c.bulletins + "\r\n");
    for (const char* mode : {"--check", "--quiet"}) {
      SCOPED_TRACE(std::string(c.what) + " " + mode);
      const auto before = board.snapshot();
      const ProgramResult result = board.run(
          "/usr/bin/setpriv", {.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                             program, mode, "--drive=C:drive", "bulletin.cfg"},
                               .input = "k"});
      EXPECT_EQ(result.status, 1);
      // A check, with the sysop at the keyboard, shows the cause alone, with no bell.
      EXPECT_EQ(result.out, std::string(mode) == "--check" ? "" : kTrapOutput);
      EXPECT_EQ(result.err, board.withRoot("tobulletin: " + c.cause + "\n"));
      EXPECT_EQ(board.snapshot(), before);
    }
  }
  fs::permissions(board.root(), fs::perms::owner_all);
}

/// The code points of `text`, read as UTF-8; a malformed sequence fails the test.
std::u32string decodeUtf8(const std::string& text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const char32_t next = static_cast<unsigned char>(i + k < text.size() ? text[i + k] : 0);
      EXPECT_EQ(next & 0xc0u, 0x80u) << "at byte " << i + k;
      point = point << 6 | (next & 0x3fu);
    }
    points += point;
    i += length;
  }
  return points;
}

TEST(PreviewRun, ShowsTheBulletinAsItsCodePageReadsAndWritesNoFile) {
  const Board board;
  writeNightlyBoard(board);
  board.write("users/KESTREL.DAT", playerFile({"J\x94rg \xc9\xcd\xbb", 1234, 12, 250}));
  const auto before = board.snapshot();
  struct Preview {
    std::string option;
    std::string file;  // the bulletin it shows
    std::string shown = {};
  };
  std::vector<Preview> previews{{"--preview", "TOPTEN.ANS"},
                                {"--preview=colour", "TOPTEN.ANS"},
                                {"--preview=plain", "TOPTEN.ASC"}};
  for (Preview& preview : previews) {
    const ProgramResult result =
        board.run(TOBULLETIN_PROGRAM, {.arguments = {preview.option, "bulletin.cfg"}, .input = ""});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(board.snapshot(), before);
    preview.shown = result.out;
  }
  // The plain bulletin as a run writes it, each byte of which the preview shows as its
  // character; the colour one is the screen it draws, which the screen tests compare.
  ASSERT_EQ(board.run(TOBULLETIN_PROGRAM, {.arguments = {"-q", "bulletin.cfg"}}).status, 0);
  EXPECT_EQ(previews[0].shown, previews[1].shown);
  EXPECT_NE(previews[0].shown.find("J\xc3\xb6rg \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"),
            std::string::npos);
  for (const Preview& preview : {previews[2]}) {
    const std::u32string shown = decodeUtf8(preview.shown);
    const std::string bytes = board.read(preview.file);
    ASSERT_EQ(shown.size(), bytes.size()) << preview.option;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      ASSERT_EQ(shown[i], cp437CodePoint(static_cast<unsigned char>(bytes[i])))
          << preview.option << " at " << i;
    EXPECT_NE(shown.find(U"J\u00f6rg \u2554\u2550\u2557"), std::u32string::npos);
  }
}

}  // namespace
}  // namespace tobulletin::testing
