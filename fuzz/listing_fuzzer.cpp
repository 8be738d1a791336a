// The directory listing as any bytes a command interpreter can write: the scan takes from it
// only stems that name a player file, and removes the listing once it has read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii_case.h"
#include "field_data.h"
#include "fuzz_check.h"
#include "input/directory_scan.h"
#include "support/fake_platform.h"

namespace {

/// How often `word` stands in `text`, counting no byte twice.
std::size_t occurrences(std::string_view text, std::string_view word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + word.size()))
    ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace tobulletin;
  const std::string listing(reinterpret_cast<const char*>(bytes), size);
  testing::FakePlatform platform;
  platform.interpreter.onRun = [&] { platform.files.files["userlist.txt"] = listing; };

  PlayerTable table;
  ExcludedPlayers none;
  const bool scanned = fuzzing::completes([&] {
    scanPlayerDirectory(platform.files, platform.interpreter, {"COMMAND.COM"}, table, none);
  });

  FUZZ_CHECK(platform.interpreter.calls.size() == 1);
  FUZZ_CHECK(table.players[0].fileStem.length == 0);
  std::vector<std::string> stems;
  for (std::size_t n = 1; n <= table.playerCount(); ++n) {
    const std::string_view stem = table.players[n].fileStem.view();
    FUZZ_CHECK(stem.size() <= kDosStemWidth);
    FUZZ_CHECK(stem.empty() || stem.back() != ' ');
    // A long name's stem is taken in capitals, so each is looked for in the capitals' data.
    stems.push_back(asciiUpper(stem));
  }
  const std::string data = asciiUpper(fuzzing::readableData(listing));
  FUZZ_CHECK(fuzzing::standInOrder(data, stems));
  // Every player field holds its own "DAT": in columns 10 to 12, or after its name's dot.
  FUZZ_CHECK(table.playerCount() <= occurrences(data, "DAT"));
  if (scanned) FUZZ_CHECK(!platform.files.files.contains("userlist.txt"));
  return 0;
}
