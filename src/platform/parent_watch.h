#pragma once

#include <string>

namespace tobulletin {

/// The listing helper ends with the tobulletin that started it, so that it never writes a
/// listing after the run has gone.
namespace parentWatch {

/// The environment entry that names this process to a listing helper it starts.
std::string entryForHelper();

/// In the listing helper, once its stop handlers are installed: when the environment names the
/// process that started it, has SIGTERM sent when that process ends, and raises SIGTERM at
/// once when it has ended already.
void endWithParent();

}  // namespace parentWatch
}  // namespace tobulletin
