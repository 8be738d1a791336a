#pragma once

#include <string>
#include <vector>

namespace tobulletin {

/// The listing helper ends with the tobulletin that started it, so that it never writes a
/// listing after the run has gone.
namespace parentWatch {

/// Names this process in `environment`, for a listing helper started with it, in place of any
/// entry of the same name that the run itself was given.
void nameParentIn(std::vector<std::string>& environment);

/// In the listing helper, once its stop handlers are installed: when the environment names the
/// process that started it, has SIGTERM sent when that process ends, and raises SIGTERM at
/// once when it has ended already.
void endWithParent();

}  // namespace parentWatch
}  // namespace tobulletin
