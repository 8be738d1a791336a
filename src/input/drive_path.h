#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/file_name.h"

namespace tobulletin {

/// A drive letter of the board's DOS paths and the host directory it stands for.
struct DriveMapping {
  char letter = 'C';      // a capital
  std::string directory;  // a host path
};

/// Whether `path` begins with a drive letter, as "C:\BBS" and "C:TOPTEN.ANS" do.
bool hasDriveLetter(std::string_view path);

/// Whether `path` begins with a drive letter that needs a mapping and none of `drives` gives it.
/// On a host with drive letters of its own, one that is not mapped is the host's.
bool hasUnmappedDrive(std::string_view path, const std::vector<DriveMapping>& drives);

/// The cause of `file`, a path on a drive letter that none of the --drive options maps.
std::string unmappedDrive(const FileName& file);

/// The host path of `path` as the board writes it: '\' separates directories, and a path that
/// begins with a drive letter ("C:\BBS\TOPTEN.ANS") lies under the directory mapped to that
/// letter (a later mapping of a letter wins). A letter that has no mapping is the host's own
/// drive where the host has drive letters; elsewhere it throws RunFailure, naming `kind` and
/// the option.
std::string drivePath(const std::string& path, const std::vector<DriveMapping>& drives,
                      std::string_view kind);

/// The file of `kind` at `path` as the board writes it, for a message: a path on a drive letter
/// with the host path it maps to beside it ("C:\BBS\TOPTEN.ANS (/srv/bbs/BBS/TOPTEN.ANS)"),
/// since that is where the sysop must look; any other path as written.
FileName drivePathName(std::string_view kind, const std::string& path, const std::string& hostPath);

}  // namespace tobulletin
