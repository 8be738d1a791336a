#pragma once

#include <string>
#include <vector>

#include "support/boards.h"

namespace tobulletin::testing {

// The colour bulletin's looks, as the bytes that select them.
inline const std::string kReset = "\x1b[0m";
inline const std::string kRed = "\x1b[31m";
inline const std::string kGreen = "\x1b[32m";
inline const std::string kBlue = "\x1b[34m";
inline const std::string kMagenta = "\x1b[35m";
inline const std::string kWhite = "\x1b[37m";
inline const std::string kBoldBlack = "\x1b[1;30m";
inline const std::string kBoldRed = "\x1b[1;31m";
inline const std::string kBoldGreen = "\x1b[1;32m";
inline const std::string kBoldYellow = "\x1b[1;33m";
inline const std::string kBoldWhite = "\x1b[1;37m";

/// The whole colour bulletin whose first ranks are the rows `ranked`, stated line by line; the
/// ranks after them are empty.
std::string colourBulletin(const std::vector<std::string>& ranked);

/// The whole plain bulletin whose first ranks are the rows `ranked`; the ranks after them are
/// empty.
std::string plainBulletin(const std::vector<std::string>& ranked);

/// The players of the sample board in examples/board, in the order its listing names them.
const std::vector<PlayerData>& sampleBoardPlayers();

/// The sample board's colour bulletin (TOPTEN.ANS), byte for byte.
std::string sampleColourBulletin();

/// The sample board's plain bulletin (TOPTEN.ASC), byte for byte.
std::string samplePlainBulletin();

}  // namespace tobulletin::testing
