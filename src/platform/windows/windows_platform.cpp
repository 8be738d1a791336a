#include "base/run_failure.h"
#include "platform/platform_factory.h"

namespace tobulletin {

struct RunPlatform::Parts {};

RunPlatform::RunPlatform() : parts_(std::make_unique<Parts>()) {}

RunPlatform::~RunPlatform() = default;

Console& RunPlatform::console() {
  throw RunFailure("not yet");
}

std::optional<int> RunPlatform::prepare(const ProcessStart&) {
  throw RunFailure("not yet");
}

FileSystem& RunPlatform::files() {
  throw RunFailure("not yet");
}

CommandInterpreter& RunPlatform::interpreter() {
  throw RunFailure("not yet");
}

void RunPlatform::lockBoard() {}

std::vector<std::string> RunPlatform::environment() const {
  return {};
}

std::string RunPlatform::listingHelper() const {
  return {};
}

int RunPlatform::exitStatus(int status) const {
  return status;
}

std::vector<std::string> programArguments(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

}  // namespace tobulletin
