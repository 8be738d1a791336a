#include "platform/files/path_failure.h"

#include <cerrno>

#include "base/host_path.h"
#include "base/run_failure.h"

namespace tobulletin {
namespace {

using OwnerOf = std::function<std::string(const std::string&)>;

bool deniedByDirectory(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

/// A directory the run may not write in, with whose it is, so the cause tells whose board the
/// run was started on: "/srv/bbs/threx, which bbs owns".
std::string withOwner(const std::string& directory, int error, const OwnerOf& ownerOf) {
  const std::string owner = error == EACCES || error == EPERM ? ownerOf(directory) : "";
  return owner.empty() ? directory : directory + ", which " + owner + " owns";
}

/// What a refusal refused: the directory blamed, or the file itself; empty where not known.
std::string refusedEntry(const PathBlame& blame) {
  if (blame.directory.empty()) return {};
  if (blame.kind == PathBlame::Kind::file && !blame.name.empty())
    return joinPath(blame.directory, blame.name);
  return blame.kind == PathBlame::Kind::findingName ? std::string() : blame.directory;
}

/// What comes between the file and the reason; empty when the file itself is to blame.
std::string blamed(const PathBlame& blame, int error, const OwnerOf& ownerOf) {
  if (blame.directory.empty()) return {};
  switch (blame.kind) {
    case PathBlame::Kind::file:
      return {};
    case PathBlame::Kind::writingInDirectory:
      return deniedByDirectory(error)
                 ? "cannot write in directory " + withOwner(blame.directory, error, ownerOf)
                 : "";
    case PathBlame::Kind::readingDirectory:
      return "cannot read directory " + blame.directory;
    case PathBlame::Kind::findingName:
      return "cannot find " + blame.name + " in " + blame.directory;
  }
  return {};
}

}  // namespace

std::string pathFailureNamingOwners(std::string_view operation, std::string_view named, int error,
                                    const PathBlame& blame, std::string_view after,
                                    const OwnerOf& ownerOf) {
  std::string reason = blamed(blame, error, ownerOf);
  if (!reason.empty()) reason += ": ";
  const std::string entry = refusedEntry(blame);
  reason += refusalReason(error, deniedByDirectory(error) && !entry.empty() ? ownerOf(entry) : "");
  reason += after;
  return operationFailure(operation, named, reason);
}

void failOnPath(std::string_view operation, std::string_view named, int error,
                const PathBlame& blame, std::string_view after) {
  throw RunFailure(pathFailure(operation, named, error, blame, after));
}

}  // namespace tobulletin
