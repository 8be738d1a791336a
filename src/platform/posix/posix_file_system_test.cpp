/*
 * Runs PosixFileSystem against real files in a scratch directory and pins down its lookup in any
 * letter case, its replacements, its handling of links and the exact wording of its failures. A
 * test lays files out with put, acts through a PosixFileSystem, then checks the disk with get or
 * std::filesystem. The helpers take relative paths, so after changeDirectory they work in the
 * directory entered, until returnToStart. Several tests put names on disk that differ only in
 * letter case, so the scratch directory must lie on a case-sensitive file system.
 */
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/run_failure.h"
#include "support/current_scratch_directory.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public testing::CurrentScratchDirectory {
 protected:
  static void put(const fs::path& path, const std::string& bytes) {
    // A bare name such as "bulletin.cfg" has an empty parent path, so "." stands in for it; a
    // directory that already exists is no error.
    fs::create_directories(fs::path(path).parent_path().empty() ? "." : path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the test goes on. An existing file is truncated first.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so tests of absence ask fs::exists
  // instead.
  static std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Reads up to 512 bytes at a time until read returns 0, which marks the end of the file; a short
  // read is simply appended.
  static std::string readAll(SequentialFile& file) {
    std::string bytes;
    char buffer[512];
    while (const std::size_t got = file.read(buffer, sizeof buffer)) bytes.append(buffer, got);
    return bytes;
  }
};

// path() must give the spelling on disk, not the one asked for. With two files in one directory, a
// lookup that took the first entry it met would fail one of the checks.
TEST_F(PosixFileSystemTest, ResolvesEachComponentIgnoringCase) {
  put("Board/users/kestrel.dat", "k");
  put("Board/users/mara.dat", "m");
  PosixFileSystem files;
  EXPECT_EQ(files.openSequential("BOARD/USERS/KESTREL.DAT", "test file", FileOrigin::board)->path(),
            "Board/users/kestrel.dat");
  EXPECT_EQ(files.openSequential("BOARD/USERS/MARA.DAT", "test file", FileOrigin::board)->path(),
            "Board/users/mara.dat");
  EXPECT_EQ(files.openDirectory("BOARD/USERS")->path, "Board/users");
  // A directory missing on the way gives an empty optional here, not a RunFailure.
  EXPECT_FALSE(files.openDirectory("BOARD/NEW/X"));
  EXPECT_EQ(readAll(*files.openSequential("board/USERS/Mara.DAT", "test file", FileOrigin::board)),
            "m");
}

// An exact match does not win: "bulletin.cfg" exists as written, yet BULLETIN.CFG beside it makes
// the name ambiguous. The same holds for a directory on the way and for a single name in the
// current directory.
TEST_F(PosixFileSystemTest, ANameThatSeveralFilesMatchInLetterCaseFailsNamingEach) {
  put("Game/users/kestrel.dat", "k");
  put("Game/users/KESTREL.DAT", "K");
  put("Game/users/Kestrel.Dat", "K");
  put("Board/users/mara.dat", "m");
  put("Board/Users/mara.dat", "m");
  put("bulletin.cfg", "c");
  put("BULLETIN.CFG", "C");
  // Taken before a case changes directory, because the messages give the full path of the
  // directory that holds the clashing names.
  const std::string here = fs::current_path().string();
  const struct {
    const char* what;
    std::function<void(PosixFileSystem&)> resolve;
    // Only the part that differs by case; the check below adds the common ending. Names are
    // expected in byte order, capitals first, so KESTREL.DAT precedes Kestrel.Dat, with "both" for
    // two names and "all" for three.
    std::string cause;
  } cases[] = {
      {"the file, even as written",
       [](PosixFileSystem& files) {
         files.openSequential("bulletin.cfg", "configuration file", FileOrigin::board);
       },
       "cannot open configuration file bulletin.cfg: BULLETIN.CFG and bulletin.cfg in " + here +
           " both match that name"},
      {"a directory on the way",
       [](PosixFileSystem& files) {
         files.openSequential("BOARD/USERS/MARA.DAT", "test file", FileOrigin::board);
       },
       "cannot open test file BOARD/USERS/MARA.DAT: Users and users in " + here +
           "/Board both match that name"},
      {"a player file in the current directory",
       [](PosixFileSystem& files) {
         files.changeDirectory("Game/users");
         files.openPositioned("kestrel.dat", "player file");
       },
       "cannot open player file Game/users/kestrel.dat: KESTREL.DAT, Kestrel.Dat and "
       "kestrel.dat in " +
           here + "/Game/users all match that name"},
  };
  for (const auto& c : cases) {
    // A new object for each case, so that no names read in an earlier case can affect the next
    // one.
    PosixFileSystem files;
    try {
      c.resolve(files);
      // ADD_FAILURE records the failure and lets the remaining cases run, where FAIL would leave
      // the test.
      ADD_FAILURE() << c.what << " was resolved";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.what(), c.cause +
                                    " in letter case, and the run cannot tell which is meant: "
                                    "rename or remove all but one")
          << c.what;
    }
  }
}

TEST_F(PosixFileSystemTest, SeesNamesThatAppearAfterTheDirectoryWasRead) {
  put("bulletin.cfg", "x");
  PosixFileSystem files;
  EXPECT_EQ(files.openSequential("BULLETIN.CFG", "configuration file", FileOrigin::board)->path(),
            "bulletin.cfg");
  // Created after the lookup above has been through this directory. Names remembered from then
  // would lack it, and with MissingFile::fails the removal would throw.
  put("USERLIST.TXT", "listing");
  files.removeFile("userlist.txt", "listing file", MissingFile::fails);
  EXPECT_FALSE(fs::exists("USERLIST.TXT"));
}

TEST_F(PosixFileSystemTest, RemovingAFileIfPresentTakesAnyCaseAndToleratesNone) {
  put("UserList.Txt", "other case");
  PosixFileSystem files;
  // The result tells whether a file was removed: true the first time, false once none is left.
  EXPECT_TRUE(files.removeFile("userlist.txt", "listing file", MissingFile::isFine));
  EXPECT_FALSE(files.removeFile("userlist.txt", "listing file", MissingFile::isFine));
  EXPECT_TRUE(fs::is_empty("."));
  fs::create_directory("USERLIST.TXT");
  // MissingFile::isFine excuses only absence. A directory under the name is still a failure.
  EXPECT_THROW(files.removeFile("userlist.txt", "listing file", MissingFile::isFine), RunFailure);
}

TEST_F(PosixFileSystemTest, NamesReadOnceStillFollowTheDirectoryAsItChanges) {
  put("users/kestrel.dat", "k");
  PosixFileSystem files;
  // From here put and fs::remove act inside users, the directory whose names the file system looks
  // up.
  files.changeDirectory("USERS");
  EXPECT_NE(files.openPositioned("KESTREL.DAT", "player file"), nullptr);
  put("MARA.DAT", "m");       // added after the names were read
  fs::remove("kestrel.dat");  // gone since
  // The spelling seen by the first open, kestrel.dat, no longer exists, so the second open has to
  // find the new one.
  put("Kestrel.Dat", "K");    // and back under another case
  EXPECT_NE(files.openPositioned("MARA.DAT", "player file"), nullptr);
  const auto kestrel = files.openPositioned("KESTREL.DAT", "player file");
  ASSERT_NE(kestrel, nullptr);
  char byte = 0;
  EXPECT_EQ(kestrel->readAt(0, &byte, 1), 1u);
  // The old file held 'k', so 'K' proves that the new file was opened.
  EXPECT_EQ(byte, 'K');
}

TEST_F(PosixFileSystemTest, PositionedReadsStopAtTheEndAndMissingFilesAreNull) {
  put("p.dat", "abc");
  PosixFileSystem files;
  EXPECT_EQ(files.openPositioned("NOPE.DAT", "player file"), nullptr);
  const auto file = files.openPositioned("P.DAT", "player file");
  char buffer[8] = {};
  // From offset 1 of "abc" the first pread gives 2 bytes and the next, at offset 3, gives 0, so
  // readAt returns 2 of the 8 asked for.
  EXPECT_EQ(file->readAt(1, buffer, 8), 2u);
  EXPECT_EQ(std::string(buffer, 2), "bc");
  EXPECT_EQ(file->readAt(100, buffer, 8), 0u);
  // Looking for a missing player file must not create it.
  EXPECT_FALSE(fs::exists("NOPE.DAT"));
}

TEST_F(PosixFileSystemTest, APlayerFileNamedAloneOrWithItsDirectoryReadsAndFailsAlike) {
  put("game/users/kestrel.dat", "k");
  fs::create_directories("game/users/dir.dat");
  // Nothing ever writes to this FIFO, so an open that waited for a writer would hang the test.
  ASSERT_EQ(mkfifo("game/users/fifo.dat", 0600), 0);
  PosixFileSystem files;
  const auto failureOf = [&](const std::string& path) -> std::string {
    try {
      char byte;
      // Open and read share one try block, so a failure of either is reported. The path must
      // exist, since a missing file gives a null pointer, which is dereferenced here.
      files.openPositioned(path, "player file")->readAt(0, &byte, 1);
    } catch (const RunFailure& failure) {
      return failure.what();
    }
    return "no failure";
  };
  // From the player directory a file is a single name; from above it, a path to walk.
  for (const auto& [entered, directory] :
       {std::pair<std::string, std::string>{"game/USERS", ""}, {"game", "users/"}}) {
    // The rounds reach the same files as "game/USERS" plus "KESTREL.DAT" and as "game" plus
    // "users/KESTREL.DAT".
    files.changeDirectory(entered);
    const auto kestrel = files.openPositioned(directory + "KESTREL.DAT", "player file");
    ASSERT_NE(kestrel, nullptr) << entered;
    // Named from the start directory in both rounds, whatever directory is current.
    EXPECT_EQ(kestrel->path(), "game/users/kestrel.dat") << entered;
    EXPECT_EQ(files.openPositioned(directory + "NOPE.DAT", "player file"), nullptr) << entered;
    EXPECT_EQ(failureOf(directory + "DIR.DAT"),
              "cannot read player file game/users/dir.dat: Is a directory");
    // pread fails on a FIFO with ESPIPE; failUnreadable then asks fstat for the kind of file and
    // gives this reason instead of the system's. A directory keeps the system's own text.
    EXPECT_EQ(failureOf(directory + "FIFO.DAT"),
              "cannot read player file game/users/fifo.dat: not a regular file");
    // Both entered paths are relative to the start directory, so each round has to end there.
    files.returnToStart();
  }
}

TEST_F(PosixFileSystemTest, ReplacementTakesEffectOnlyOnCommitAndKeepsTheMode) {
  // Far longer than the text that replaces it, so an early truncation or a leftover tail would
  // show in the checks.
  put("OLD.ASC", std::string(10000, 'o'));
  fs::permissions("OLD.ASC", fs::perms(0640));
  PosixFileSystem files;
  {
    auto file = files.replaceFile("old.asc", "plain bulletin", NameLookup::anyLetterCase);
    file->write("new");
    // Until commit, readers of OLD.ASC still get all of the old bytes.
    EXPECT_EQ(get("OLD.ASC").size(), 10000u);
    file->commit();
  }
  EXPECT_EQ(get("OLD.ASC"), "new");
  EXPECT_EQ(fs::status("OLD.ASC").permissions() & fs::perms::all, fs::perms(0640));
  {
    auto file = files.replaceFile("OLD.ASC", "plain bulletin", NameLookup::anyLetterCase);
    // Destroyed without a commit, this replacement must leave the target as it was.
    file->write("dropped");
  }
  EXPECT_EQ(get("OLD.ASC"), "new");
  // A single entry in the directory shows that neither the committed nor the dropped replacement
  // left a working file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(PosixFileSystemTest, ReplacementTakesNoSetIdBitAndKeepsTheOwnerWhereTheRunMay) {
  put("TOPTEN.ASC", "old");
  struct stat before;
  ASSERT_EQ(stat("TOPTEN.ASC", &before), 0);
  // As root, another owner and group; otherwise the run's own, which it keeps anyway.
  const uid_t owner = geteuid() == 0 ? 65534 : before.st_uid;
  const gid_t group = geteuid() == 0 ? 65534 : before.st_gid;
  ASSERT_EQ(chown("TOPTEN.ASC", owner, group), 0);
  // Set after chown, which may clear the set-id bits. 07775 is 0775 with the set-user-ID,
  // set-group-ID and sticky bits added.
  ASSERT_EQ(chmod("TOPTEN.ASC", 07775), 0);
  PosixFileSystem files;
  auto file = files.replaceFile("TOPTEN.ASC", "plain bulletin", NameLookup::anyLetterCase);
  file->write("new");
  file->commit();
  struct stat after;
  ASSERT_EQ(stat("TOPTEN.ASC", &after), 0);
  // The mask 07777 keeps the three special bits in view, so 0775 shows that all of them were
  // dropped.
  EXPECT_EQ(after.st_mode & 07777, 0775u);
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
}

TEST_F(PosixFileSystemTest, NewFileGetsTheUmaskModeAndALinkKeepsWorking) {
  // The umask belongs to the whole process, so it is set before the file system object exists and
  // put back below. With 022, a new file of mode 0666 becomes 0644.
  const mode_t mask = umask(022);
  put("real/target.ans", "old");
  fs::create_symlink("real/target.ans", "link.ans");
  PosixFileSystem files;
  auto fresh = files.replaceFile("NEW.ANS", "colour bulletin", NameLookup::anyLetterCase);
  fresh->write("n");
  fresh->commit();
  auto linked = files.replaceFile("LINK.ANS", "colour bulletin", NameLookup::anyLetterCase);
  linked->write("through");
  linked->commit();
  umask(mask);
  EXPECT_EQ(fs::status("NEW.ANS").permissions() & fs::perms::all, fs::perms(0644));
  // The link is still a link and its target has the new text: the replacement took the place of
  // real/target.ans, not of the name link.ans.
  EXPECT_TRUE(fs::is_symlink("link.ans"));
  EXPECT_EQ(get("real/target.ans"), "through");
}

TEST_F(PosixFileSystemTest, IdentifiesAReplacementsTargetAsTheReplacementFindsIt) {
  put("gfiles/TOPTEN.ANS", "old");
  fs::create_symlink("gfiles/TOPTEN.ANS", "colour.link");
  PosixFileSystem files;
  // stat follows links, so the key is the device and inode of the file a path finally leads to.
  const auto key = [](const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return FileKey{status.st_dev, status.st_ino};
  };
  const FileIdentity existing =
      files.identifyReplacement("GFILES/topten.ans", "bulletin", NameLookup::anyLetterCase);
  EXPECT_TRUE(existing.exists);
  EXPECT_EQ(existing.foundPath, "gfiles/TOPTEN.ANS");
  EXPECT_EQ(existing.file, key("gfiles/TOPTEN.ANS"));
  EXPECT_EQ(existing.directory, key("gfiles"));
  EXPECT_EQ(existing.cannotWrite, "");
  EXPECT_EQ(existing.cannotReplace, "");
  EXPECT_EQ(
      files.identifyReplacement("GFILES", "bulletin", NameLookup::anyLetterCase).cannotReplace,
      "cannot create bulletin gfiles: Is a directory");
  // A link is followed to the file that a replacement would replace.
  const FileIdentity linked =
      files.identifyReplacement("colour.link", "bulletin", NameLookup::anyLetterCase);
  EXPECT_TRUE(linked.exists);
  EXPECT_EQ(linked.file, existing.file);
  // The name reported is that of the link's target, not colour.link.
  EXPECT_EQ(linked.name, "TOPTEN.ANS");
  // A new file, and a host path as given, which finds no file in another letter case.
  for (const NameLookup lookup : {NameLookup::anyLetterCase, NameLookup::asWritten}) {
    const std::string path =
        lookup == NameLookup::asWritten ? "gfiles/topten.ans" : "gfiles/NEW.ASC";
    // Neither path names an existing file: NEW.ASC is absent in any case, and asWritten does not
    // let topten.ans match TOPTEN.ANS.
    const FileIdentity created = files.identifyReplacement(path, "bulletin", lookup);
    EXPECT_FALSE(created.exists) << path;
    EXPECT_EQ(created.directory, key("gfiles"));
    EXPECT_EQ(created.name, fs::path(path).filename());
    EXPECT_EQ(created.directoryPath, "gfiles");
  }
  EXPECT_EQ(files.identifyReplacement("x.txt", "bulletin", NameLookup::anyLetterCase).directoryPath,
            ".");
  // Identifying a target neither changes an existing file nor creates a new one.
  EXPECT_EQ(get("gfiles/TOPTEN.ANS"), "old");
  EXPECT_FALSE(fs::exists("gfiles/NEW.ASC"));
}

TEST_F(PosixFileSystemTest, ReturnsToTheStartThroughALinkAndNamesFilesFromThere) {
  put("game/users/kestrel.dat", "k");
  fs::create_directory_symlink("game/users", "users");
  PosixFileSystem files;
  // Entered through a link, users has game as its parent, so going up by ".." would not lead back
  // to the start.
  files.changeDirectory("USERS");
  const auto kestrel = files.openPositioned("KESTREL.DAT", "player file");
  ASSERT_NE(kestrel, nullptr);
  // The path keeps the link's name, as walked from the start, and is not resolved to game/users.
  EXPECT_EQ(kestrel->path(), "users/kestrel.dat");
  files.returnToStart();
  // Both sides are made canonical, since the path of the scratch directory may itself contain a
  // link.
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(root_));
  EXPECT_EQ(files.openSequential("Game/Users/KESTREL.DAT", "test file", FileOrigin::board)->path(),
            "game/users/kestrel.dat");
}

TEST_F(PosixFileSystemTest, TheRunsOwnFilesAreNeverReachedThroughALink) {
  put("elsewhere.txt", "kept");
  fs::create_symlink("elsewhere.txt", "USERLIST.TXT");
  PosixFileSystem files;
  // With FileOrigin::run a link is refused, where FileOrigin::board lets other tests read through
  // one.
  EXPECT_THROW(files.openSequential("userlist.txt", "listing file", FileOrigin::run), RunFailure);
  // The link itself gives way to the new file, and elsewhere.txt behind it keeps its text.
  auto listing = files.replaceOwnFile("userlist.txt", "output file");
  listing->write("listing");
  listing->commit();
  EXPECT_FALSE(fs::is_symlink("USERLIST.TXT"));
  EXPECT_EQ(get("USERLIST.TXT"), "listing");
  EXPECT_EQ(get("elsewhere.txt"), "kept");
  // The same open that threw above succeeds now that the name is a regular file.
  EXPECT_EQ(readAll(*files.openSequential("userlist.txt", "listing file", FileOrigin::run)),
            "listing");
  files.removeFile("userlist.txt", "listing file", MissingFile::fails);
  EXPECT_FALSE(fs::exists("USERLIST.TXT"));
}

TEST_F(PosixFileSystemTest, FailuresNameTheOperationThePathAndTheReason) {
  PosixFileSystem files;
  try {
    files.openSequential("BULLETIN.CFG", "configuration file", FileOrigin::board);
    FAIL();
  } catch (const RunFailure& failure) {
    // With nothing found on disk, the message gives the path as the caller wrote it.
    EXPECT_STREQ(failure.what(),
                 "cannot open configuration file BULLETIN.CFG: No such file or directory");
  }
  EXPECT_THROW(files.changeDirectory("users"), RunFailure);
  // The missing directory is reported by replaceFile itself, before anything is written or
  // committed.
  EXPECT_THROW(files.replaceFile("missing/X.ANS", "colour bulletin", NameLookup::anyLetterCase),
               RunFailure);
}

}  // namespace
}  // namespace tobulletin
