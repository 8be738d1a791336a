// Both bulletins over any table: names of up to 17 bytes of any value, any numbers, any player
// at any rank. A name is the player's own choice and reaches every caller's terminal, so no
// control byte of it may reach a bulletin, and every rank row keeps the length of its parts.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzzed_board.h"
#include "output/colour_bulletin.h"
#include "output/plain_bulletin.h"
#include "support/string_channel.h"

namespace {

using tobulletin::Player;

constexpr std::size_t kLabelWidth = 3;
// A plain rank row besides its name and number texts: the label, "   Level", "Experience:",
// "    Gold:" and CR LF.
constexpr std::size_t kPlainRowFixed = 3 + 8 + 11 + 9 + 2;
// A colour rank row besides its name and number texts, on screen rows 4 to 9; rows 10 to 13
// take one more digit in each of their four cursor positions.
constexpr std::size_t kColourRowFixed = 97;
constexpr std::string_view kBoldRed = "\x1b[1;31m";
constexpr std::string_view kBoldGreen = "\x1b[1;32m";

using Board = tobulletin::fuzzing::FuzzedBoard;

bool isControl(char byte) {
  return static_cast<unsigned char>(byte) < 32 || byte == '\x7f';
}

/// A number as the print rules write it: its sign or a blank, its digits and a blank.
std::size_t numberWidth(std::int16_t value) {
  return std::to_string(std::abs(int{value})).size() + 2;
}

std::size_t numberWidths(const Player& player) {
  return numberWidth(player.level) + numberWidth(player.experience) + numberWidth(player.gold);
}

/// The print lines of a bulletin without their CR LF, which end every line and stand nowhere
/// else.
std::vector<std::string> linesOf(const std::string& bulletin) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < bulletin.size();) {
    const std::size_t end = bulletin.find("\r\n", from);
    FUZZ_CHECK(end != std::string::npos);
    lines.push_back(bulletin.substr(from, end - from));
    FUZZ_CHECK(lines.back().find_first_of("\r\n") == std::string::npos);
    from = end + 2;
  }
  return lines;
}

/// The columns of `row` from `at` show `name` byte for byte, each control byte as '?'.
void checkShownName(std::string_view row, std::size_t at, std::string_view name) {
  FUZZ_CHECK(row.size() >= at + name.size());
  for (std::size_t i = 0; i < name.size(); ++i)
    FUZZ_CHECK(row[at + i] == (isControl(name[i]) ? '?' : name[i]));
}

void checkPlain(const std::string& bulletin, const Board& board) {
  const std::vector<std::string> lines = linesOf(bulletin);
  FUZZ_CHECK(lines.size() == 13);
  for (const std::string& line : lines)
    FUZZ_CHECK(std::none_of(line.begin(), line.end(), isControl));
  for (std::size_t rank = 0; rank < board.topTen.size(); ++rank) {
    const Player& player = board.table.players[board.topTen[rank].playerIndex];
    const std::string_view name = player.displayName.view();
    const std::string_view row = lines[3 + rank];
    FUZZ_CHECK(row.size() + 2 == kPlainRowFixed + name.size() + numberWidths(player));
    checkShownName(row, kLabelWidth, name);
    FUZZ_CHECK(row.substr(kLabelWidth + name.size()).starts_with("   Level"));
  }
}

void checkColour(const std::string& bulletin, const Board& board) {
  const std::vector<std::string> lines = linesOf(bulletin);
  FUZZ_CHECK(lines.size() == 15);
  FUZZ_CHECK(lines[0] == "\f");
  for (std::size_t n = 1; n < lines.size(); ++n)
    FUZZ_CHECK(std::none_of(lines[n].begin(), lines[n].end(),
                            [](char byte) { return isControl(byte) && byte != '\x1b'; }));
  for (std::size_t rank = 0; rank < board.topTen.size(); ++rank) {
    const Player& player = board.table.players[board.topTen[rank].playerIndex];
    const std::string_view name = player.displayName.view();
    const std::string_view row = lines[3 + rank];
    const std::string screenRow = std::to_string(rank + 4);
    const std::string cursor = "\x1b[" + screenRow + ";1H";
    FUZZ_CHECK(row.starts_with(cursor));
    const std::size_t nameAt = cursor.size() + kBoldRed.size() + kLabelWidth + kBoldGreen.size();
    checkShownName(row, nameAt, name);
    FUZZ_CHECK(row.substr(nameAt + name.size()).starts_with("\x1b[" + screenRow + ";25H"));
    const std::size_t fixed = kColourRowFixed + (screenRow.size() - 1) * 4;
    FUZZ_CHECK(row.size() + 2 == fixed + name.size() + numberWidths(player));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Board board = tobulletin::fuzzing::fuzzedBoard(data);
  tobulletin::testing::StringChannel plain;
  tobulletin::writePlainBulletin(plain, board.table, board.topTen);
  checkPlain(plain.bytes, board);
  tobulletin::testing::StringChannel colour;
  tobulletin::writeColourBulletin(colour, board.table, board.topTen);
  checkColour(colour.bytes, board);
  return 0;
}
