/*
 * Builds player files, listing lines and ranked boards in memory from plain PlayerData. bulletinOf
 * ranks the players with rankedBoard, then lets the given writer print into a string.
 */
#include "support/boards.h"

#include "input/player_record.h"
#include "ranking/top_ten.h"
#include "support/string_channel.h"

namespace tobulletin::testing {
namespace {

// Low byte first: 30000 (0x7530) is stored as 0x30, 0x75.
void putWord(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xff);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

}  // namespace

std::string playerFile(const PlayerData& player) {
  std::string bytes(896, '\0');
  putWord(bytes, 0, static_cast<std::uint16_t>(player.name.size()));
  // Replaces as many zero bytes as the name has, so the later offsets stay put.
  bytes.replace(2, player.name.size(), player.name);
  putWord(bytes, 512, static_cast<std::uint16_t>(player.experience));
  putWord(bytes, 640, static_cast<std::uint16_t>(player.level));
  putWord(bytes, 768, static_cast<std::uint16_t>(player.gold));
  return bytes;
}

std::string listingEntry(std::string stem) {
  // Pads a short stem with blanks and cuts a long one.
  stem.resize(kDosStemWidth, ' ');
  return stem + " DAT         1,024 12-22-26  12:41p\r\n";
}

RankedBoard rankedBoard(const std::vector<PlayerData>& players) {
  RankedBoard board;
  for (const PlayerData& data : players) {
    Player& player = board.table.players.emplace_back();
    player.displayName = normaliseName(data.name);
    player.experience = data.experience;
    player.level = data.level;
    player.gold = data.gold;
    // The player is added before the offer, so the count passed on already includes it.
    offerPlayer(board.topTen, board.table.playerCount(), data.experience);
  }
  return board;
}

std::string bulletinOf(BulletinWriter write, const std::vector<PlayerData>& players) {
  const RankedBoard board = rankedBoard(players);
  StringChannel channel;
  write(channel, board.table, board.topTen);
  return channel.bytes;
}

}  // namespace tobulletin::testing
