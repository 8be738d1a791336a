#include "shell/shown_directory.h"

#include <filesystem>

#include "base/shown_bytes.h"

namespace tobulletin {
namespace {

/// A DOS path holds none of these, and in the heading each would change the fields that
/// tobulletin reads from the listing: a comma starts a field, a quote swallows the commas and
/// line ends up to the next quote, a line end starts a line and a Ctrl-Z ends the listing.
bool breaksTheHeading(char c) {
  return c == ',' || c == '"' || isControlByte(c);
}
constexpr char kStandIn = '_';

}  // namespace

std::string shownDirectory(const std::string& directory) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(directory, ignored);
  std::string path = std::filesystem::weakly_canonical(absolute, ignored).string();
  if (path.empty()) path = absolute.lexically_normal().string();
  for (char& c : path) {
    if (c == '/') c = '\\';
    if (breaksTheHeading(c)) c = kStandIn;
  }
  return "C:" + path;
}

}  // namespace tobulletin
