// A run started as root starts the board's own interpreter, named by COMSPEC, only where no
// account but root and the board's owner could have chosen or changed it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "e2e/board.h"
#include "e2e/owned_board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRootAlone =
    ", and a run started as root starts only a program that root alone may change: keep the "
    "interpreter where no other account may change it or a directory on its way; without "
    "COMSPEC, the run uses its own listing helper";

// Each case lays one interpreter with a single flaw and names it in COMSPEC, then expects the trap
// with the exact cause, no mark from the script and an unchanged board.
TEST_F(OwnedBoard, ARootKeptBoardRefusesAnInterpreterAnotherAccountCouldChange) {
  handTo(0, 0);
  // Each interpreter would leave its mark, and list the board, were it run.
  const std::string body =
      "touch \"$(dirname \"$0\")/../ran\"\necho 'KESTREL  DAT' >userlist.txt\n";
  // Both steps are functions because they must run inside the loop: each pass removes the tools
  // directory, so a script laid while the table is built would be gone by the second case.
  const struct {
    const char* what;
    std::function<std::string()> lay;  // the interpreter's path
    std::function<std::string(const std::string&)> cause;
  } cases[] = {
      {"a program of nobody's",
       [&] {
         const std::string script = board.writeScript("cmd.sh", body);
         // The mode stays 0700, so ownership alone decides: an owner can rewrite a program, or
         // widen its mode, whatever its bits say now.
         EXPECT_EQ(lchown(script.c_str(), other, otherGroup), 0);
         return script;
       },
       [&](const std::string& script) {
         return "command interpreter named by COMSPEC \"" + script +
                "\" belongs to nobody (owner nobody, group nogroup, mode 0700)" + kRootAlone;
       }},
      {"a program of root's that every account may write",
       [&] {
         const std::string script = board.writeScript("cmd.sh", body);
         // In 0757 the group has r-x and the others rwx, so the cause names every account and no
         // group.
         fs::permissions(script, fs::perms(0757));
         return script;
       },
       [&](const std::string& script) {
         return "command interpreter named by COMSPEC \"" + script +
                "\" may be written by every account (owner root, group root, mode 0757)" +
                kRootAlone;
       }},
      {"a program of root's in a directory of nobody's",
       [&] {
         const std::string script = board.writeScript("cmd.sh", body);
         // Cutting at the last slash turns /x/tools/cmd.sh into /x/tools. The script stays root's,
         // but the directory's owner could put another file under its name.
         EXPECT_EQ(lchown(script.substr(0, script.rfind('/')).c_str(), other, otherGroup), 0);
         return script;
       },
       [&](const std::string& script) {
         return "directory " + startedIn() +
                "/tools on the way to command interpreter named by "
                "COMSPEC \"" +
                script +
                "\" belongs to nobody (owner nobody, group nogroup, mode "
                "0755)" +
                kRootAlone;
       }},
      {"a link of nobody's to a program of root's",
       [&] {
         board.writeScript("cmd.sh", body);
         const fs::path link = board.root() / "cmd.lnk";
         fs::create_symlink("tools/cmd.sh", link);
         // lchown changes the link itself; chown would follow it and give away cmd.sh, which is
         // the first case again.
         EXPECT_EQ(lchown(link.c_str(), other, otherGroup), 0);
         return link.string();
       },
       [&](const std::string& link) {
         return "link " + startedIn() +
                "/cmd.lnk on the way to command interpreter named by "
                "COMSPEC \"" +
                link +
                "\" belongs to nobody (owner nobody, group nogroup, mode "
                "0777)" +
                kRootAlone;
       }},
      {"a path from the start directory", [&] { return std::string("tools/cmd.sh"); },
       [&](const std::string&) {
         return std::string(
             "command interpreter named by COMSPEC \"tools/cmd.sh\" is no absolute path, and a run "
             "started as root starts a program only by its full path: name it so in COMSPEC; "
             "without COMSPEC, the run uses its own listing helper");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    board.writeScript("cmd.sh", body);  // root's again, mode 0700
    const std::string interpreter = c.lay();
    // Taken after the case has laid its files, so that a difference can come only from the run.
    const auto before = board.snapshot();
    const ProgramResult result = board.run(
        program,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", interpreter}}});
    expectTrapped(result, c.cause(interpreter));
    EXPECT_FALSE(board.exists("ran"));
    EXPECT_EQ(board.snapshot(), before);
    // The directory goes too, not just the script: the third case gave it to nobody, and left so
    // it would add a second flaw to the next case.
    fs::remove_all(board.root() / "tools");
    fs::remove(board.root() / "cmd.lnk");
  }
}

// These cases must be accepted. The file ran, which the owner's script leaves, tells whether that
// script or the helper made the listing.
TEST_F(OwnedBoard, AnInterpreterOfTheOwnersOrOfRootsOrNoneAtAllListsTheBoard) {
  // nobody's own, reached through a link of nobody's on nobody's board, as the owner keeps it.
  const std::string interpreter =
      board.writeScript("cmd.sh", "echo 'KESTREL  DAT' >userlist.txt\ntouch ran\n");
  // Made before handTo, so that the link is handed over with the rest; made later, it would be
  // root's.
  fs::create_symlink("tools/cmd.sh", board.root() / "cmd.lnk");
  handTo(other, otherGroup);
  const struct {
    const char* what;
    std::string comspec;
    bool ran;  // whether the owner's interpreter made the listing
  } cases[] = {
      {"the owner's interpreter", interpreter, true},
      {"the owner's interpreter through the owner's link", (board.root() / "cmd.lnk").string(),
       true},
      {"the listing helper, root's, named in COMSPEC", (board.root() / "bin/tobulletin-shell"),
       false},
      {"an empty COMSPEC, which leaves the listing to the helper", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the old bulletin back, for Kestrel left by the case before would pass the check below
    // even if this run wrote nothing.
    board.write("TOPTEN.ASC", kOldPlain);
    const ProgramResult result = board.run(
        program,
        {.arguments = {"bulletin.cfg"}, .input = "k", .environment = {{"COMSPEC", c.comspec}}});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
    EXPECT_EQ(board.exists("ran"), c.ran);
    // The third case expects no mark and would otherwise find the one left by the second. Removing
    // a file that is not there is no error.
    fs::remove(board.root() / "ran");
  }
}

}  // namespace
}  // namespace tobulletin::testing
