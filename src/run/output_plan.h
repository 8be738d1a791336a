#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "input/drive_path.h"
#include "platform/files/file_system.h"
#include "run/options.h"

namespace tobulletin {

/// The files a run writes, and the one it reads that none of them may be.
struct NamedFiles {
  std::string configuration;                // as the command tail writes it
  std::string colourBulletin;               // as the configuration writes it
  std::string plainBulletin;                // as the configuration writes it
  std::map<Edition, std::string> editions;  // a host path as given, or on a drive letter
  std::vector<DriveMapping> drives;
  std::string_view playerDirectory;
};

/// One file a run writes.
struct PlannedOutput {
  enum class Kind { colourBulletin, plainBulletin, edition };
  Kind kind;
  FileName file;         // as the configuration or the command line writes it
  std::string hostPath;  // what its writer opens
  NameLookup lookup;     // asWritten for a host path as given
  FileIdentity identity;
  Edition edition{};  // which one, for an edition
};

/// Every file a run writes, in the order it writes them (the bulletins, then the editions named,
/// in the order of kEditionOptions), each found as its writer will find it; where both bulletins
/// name one file, the plain bulletin alone, which a run has always left there. Throws RunFailure,
/// naming both, when two of them are one file, or when one is the configuration, the player
/// directory or a file in it: the run would destroy what it reads, or what it has just written; and
/// when one is a directory, which no file can replace.
std::vector<PlannedOutput> planOutputs(FileSystem& files, const NamedFiles& named);

}  // namespace tobulletin
