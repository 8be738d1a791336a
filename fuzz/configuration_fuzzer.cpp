// The configuration file as any bytes a sysop's editor can leave: reading it either yields
// three fields taken in order from the file's data or fails with the one error of a run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "field_data.h"
#include "fuzz_check.h"
#include "input/configuration.h"
#include "support/fake_platform.h"

namespace {

constexpr std::size_t kLongestField = 32766;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace tobulletin;
  const std::string file(reinterpret_cast<const char*>(bytes), size);
  testing::FakeFileSystem files;
  files.files["BULLETIN.CFG"] = file;

  BulletinConfig config;
  if (!fuzzing::completes([&] { config = readConfiguration(files, "BULLETIN.CFG"); })) return 0;

  const std::vector<std::string> fields{config.reservedField, config.colourBulletinPath,
                                        config.plainBulletinPath};
  for (const std::string& field : fields) FUZZ_CHECK(field.size() <= kLongestField);
  FUZZ_CHECK(fuzzing::standInOrder(fuzzing::readableData(file), fields));
  return 0;
}
