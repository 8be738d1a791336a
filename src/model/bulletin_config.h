#pragma once

#include <string>
#include <string_view>

namespace tobulletin {

/// The three fields of the configuration file, in their order there.
struct BulletinConfig {
  std::string reservedField;  // read and never used
  std::string colourBulletinPath;
  std::string plainBulletinPath;
};

/// Begins every control sequence of the colour bulletin.
inline constexpr std::string_view csiPrefix = "\x1b[";

}  // namespace tobulletin
