/*
 * Checks how board paths become host paths in three groups: plain mapping, ".." handling, and a
 * drive letter without a mapping. The first two run a table of path pairs through drivePath and
 * print the board's path when a pair fails. The third expects a RunFailure, or the letter kept in
 * the result where the host has drive letters of its own.
 */
#include "input/drive_path.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "platform/files/host_names.h"

namespace tobulletin {
namespace {

struct DriveCase {
  std::string path;  // as the board writes it
  std::string host;
};

TEST(DrivePath, PutsAMappedDriveUnderItsDirectory) {
  // C appears twice so that the order of mappings matters. "/" and "data/" end in a slash, which
  // must not be doubled when the rest of the path, itself starting with "/", is added.
  const std::vector<DriveMapping> drives{
      {'C', "/srv/bbs"}, {'D', "/"}, {'E', "data/"}, {'C', "/srv/board"}};
  const DriveCase cases[] = {
      {"C:\\BBS\\GFILES\\TOPTEN.ANS", "/srv/board/BBS/GFILES/TOPTEN.ANS"},  // the later C wins
      {"c:\\bbs\\topten.ans", "/srv/board/bbs/topten.ans"},
      {"C:TOPTEN.ANS", "/srv/board/TOPTEN.ANS"},
      {"C:", "/srv/board/"},
      {"D:\\TOPTEN.ANS", "/TOPTEN.ANS"},
      {"E:\\TOPTEN.ANS", "data/TOPTEN.ANS"},
      {"BBS\\TOPTEN.ANS", "BBS/TOPTEN.ANS"},  // no drive: relative, as before
      {"\\BBS\\TOPTEN.ANS", "/BBS/TOPTEN.ANS"},
      {"1:\\TOPTEN.ANS", "1:/TOPTEN.ANS"},  // not a drive letter
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(drivePath(c.path, drives, "bulletin"), c.host) << c.path;
}

TEST(DrivePath, StopsDotDotAtTheTopOfTheDrive) {
  const std::vector<DriveMapping> drives{{'C', "/srv/bbs"}, {'D', "/"}, {'E', "data"}};
  // In "C:\BBS\..\..\TOPTEN.ANS" the first ".." drops BBS and the second finds no name left to
  // drop, so "/TOPTEN.ANS" is added to /srv/bbs.
  const DriveCase cases[] = {
      {"C:\\..\\..\\etc\\passwd", "/srv/bbs/etc/passwd"},
      {"C:..\\etc\\passwd", "/srv/bbs/etc/passwd"},
      {"C:\\BBS\\..\\..\\TOPTEN.ANS", "/srv/bbs/TOPTEN.ANS"},
      {"C:\\BBS\\GFILES\\..\\TOPTEN.ANS", "/srv/bbs/BBS/TOPTEN.ANS"},
      {"C:\\.\\BBS\\.\\TOPTEN.ANS", "/srv/bbs/BBS/TOPTEN.ANS"},
      {"C:\\BBS\\..", "/srv/bbs/"},
      {"C:\\BBS\\", "/srv/bbs/BBS/"},
      {"D:\\..\\TOPTEN.ANS", "/TOPTEN.ANS"},
      {"E:\\..\\..\\TOPTEN.ANS", "data/TOPTEN.ANS"},
      {"..\\TOPTEN.ANS", "../TOPTEN.ANS"},  // no drive: relative to the start, as before
  };
  for (const auto& c : cases) EXPECT_EQ(drivePath(c.path, drives, "bulletin"), c.host) << c.path;
}

// Where the host has drive letters of its own, one that no option maps is the host's.
TEST(DrivePath, RefusesADriveWithoutAMappingAndNamesTheOption) {
  if (kDriveLettersAreTheHosts) {
    EXPECT_EQ(drivePath("G:\\BBS\\TOPTEN.ANS", {{'C', "/srv/bbs"}}, "colour bulletin"),
              "G:/BBS/TOPTEN.ANS");
    return;
  }
  try {
    drivePath("G:\\BBS\\TOPTEN.ANS", {{'C', "/srv/bbs"}}, "colour bulletin");
    FAIL() << "an unmapped drive was taken";
  } catch (const RunFailure& failure) {
    // The message is compared whole, which pins the kind, the path with its backslashes and the
    // letter in the suggested option.
    EXPECT_STREQ(failure.what(),
                 "colour bulletin G:\\BBS\\TOPTEN.ANS is on drive G:, which no --drive option "
                 "maps to a directory (give --drive=G:DIRECTORY)");
  }
}

}  // namespace
}  // namespace tobulletin
