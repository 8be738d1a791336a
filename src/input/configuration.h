#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/drive_path.h"
#include "model/bulletin_config.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// The configuration file's path as the command tail writes it: leading blanks skipped, the
/// tail ended by a CR or a zero byte. May be empty.
std::string writtenConfigurationPath(std::string_view commandTail);

/// The written path with letters a to z made capitals, as the board's file system takes it.
std::string configurationPath(std::string_view commandTail);

/// The host path of the configuration file written as `path`: in capitals, its drive mapped.
std::string configurationHostPath(const std::string& path, const std::vector<DriveMapping>& drives);

/// Reads the first three fields of the configuration file at `path`, as written (a '\' in which
/// separates directories, and whose drive letter is one of `drives`). Throws RunFailure when the
/// file cannot be read or holds fewer than three; the failure names the file as written, or as
/// it stands on disk once found. `givenDirectory` is the start directory as -C gave it, empty
/// for a run that starts where it was started.
BulletinConfig readConfiguration(FileSystem& files, const std::string& path,
                                 const std::vector<DriveMapping>& drives = {},
                                 const std::string& givenDirectory = {});

}  // namespace tobulletin
