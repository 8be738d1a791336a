// A player data file as any bytes the game, a crash or a disk fault can leave: reading it either
// fills the player from the record offsets or fails with the one error of a run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "run/player_loop.h"
#include "signed_word.h"
#include "support/fake_platform.h"
#include "support/string_channel.h"

namespace {

constexpr std::size_t kLongestName = 126;  // a 128-byte record less its length word

/// The file's bytes from `offset` on, `size` of them, with zeros past the end of the file.
std::string bytesAt(const std::string& file, std::size_t offset, std::size_t size) {
  std::string bytes = offset < file.size() ? file.substr(offset, size) : std::string();
  bytes.resize(size, '\0');
  return bytes;
}

/// The signed 16-bit little-endian number at `offset`.
std::int16_t numberAt(const std::string& file, std::size_t offset) {
  const std::string word = bytesAt(file, offset, 2);
  return tobulletin::fuzzing::signedWord(static_cast<unsigned char>(word[0]),
                                         static_cast<unsigned char>(word[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace tobulletin;
  const std::string file(reinterpret_cast<const char*>(bytes), size);
  testing::FakeFileSystem files;
  files.directories.insert("users");
  files.files["users/KESTREL.DAT"] = file;
  PlayerTable table;
  table.players.emplace_back().fileStem = ShortText<kDosStemWidth>::from("kestrel");
  TopTenTable topTen{};
  testing::StringChannel console;

  const bool read = fuzzing::completes([&] { readPlayers(files, table, topTen, console); });

  const auto nameLength = static_cast<std::uint16_t>(numberAt(file, 0));
  FUZZ_CHECK(read == (nameLength <= kLongestName));
  if (!read) return 0;
  const Player& player = table.players[1];
  std::string name = bytesAt(file, 2, nameLength).substr(0, kDisplayNameWidth);
  name.resize(kDisplayNameWidth, ' ');
  FUZZ_CHECK(player.displayName.view() == name);
  FUZZ_CHECK(player.experience == numberAt(file, 512));
  FUZZ_CHECK(player.level == numberAt(file, 640));
  FUZZ_CHECK(player.gold == numberAt(file, 768));
  FUZZ_CHECK(topTen[0].playerIndex == (player.experience > 0 ? 1u : 0u));
  FUZZ_CHECK(console.bytes.ends_with("\r\n"));
  return 0;
}
