#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/drive_path.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// The files a run writes, and the one it reads that none of them may be.
struct NamedFiles {
  std::string configuration;   // as the command tail writes it
  std::string colourBulletin;  // as the configuration writes it
  std::string plainBulletin;   // as the configuration writes it
  std::string htmlEdition;     // a host path as given, or on a drive letter; empty for none
  std::string jsonEdition;     // a host path as given, or on a drive letter; empty for none
  std::vector<DriveMapping> drives;
  std::string playerDirectory;
};

/// One file a run writes.
struct PlannedOutput {
  enum class Kind { colourBulletin, plainBulletin, htmlEdition, jsonEdition };
  Kind kind;
  FileName file;         // as the configuration or the command line writes it
  std::string hostPath;  // what its writer opens
  NameLookup lookup;     // asWritten for a host path as given
  FileIdentity identity;
};

/// Every file a run writes, in the order it writes them (the bulletins, then the editions that
/// are named), each found as its writer will find it; where both bulletins name one file, the
/// plain bulletin alone, which a run has always left there. Throws RunFailure, naming both, when
/// two of them are one file, or when one is the configuration, the player directory or a file in
/// it: the run would destroy what it reads, or what it has just written; and when one is a
/// directory, which no file can replace.
std::vector<PlannedOutput> planOutputs(FileSystem& files, const NamedFiles& named);

}  // namespace tobulletin
