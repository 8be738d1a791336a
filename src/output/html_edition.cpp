/*
 * Builds a complete web page as one string: the fixed head, which ends inside an open table body,
 * one table row for each rank that holds a player, and a footer that closes the table and the
 * page. Names pass through editionName and then htmlEscaped before they reach a cell, in that
 * order, so that the escaping sees the final text.
 */
#include "output/html_edition.h"

#include "model/ranked_players.h"
#include "output/colour_bulletin.h"
#include "output/edition_name.h"

namespace tobulletin {
namespace {

// The colours of the colour bulletin as the board's VGA text screen shows them: bold is bright.
// Rank labels and the words before the numbers keep their colours as column heads.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Threx &amp; Olvane: top ten</title>
<style>
html { background: #000; color: #aaa; }
body { margin: 0 auto; max-width: 80ch; padding: 1em 0.5em;
  font: clamp(13px, 4vw, 18px)/1.4 ui-monospace, "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace; }
table { width: 100%; border-collapse: collapse; }
caption { margin-bottom: 1em; }
h1 { margin: 0; font-size: 1em; font-weight: normal; }
.rule { display: flex; gap: 0.5ch; margin: 0.25em 0 0; color: #ff5; }
.rule::before, .rule::after { content: ""; flex: 1; margin: auto 0; border-top: 2px dashed #fff; }
.rule::after { border-color: #aaa; }
th, td { padding: 0.2em 0.5ch; font-weight: normal; vertical-align: top; }
th { border-bottom: 1px dashed #aaa; }
.threx, .rank, .experience, .gold { color: #f55; }
.olvane { color: #fff; }
.name, .number { color: #5f5; }
.level { color: #55f; }
.rank { text-align: left; }
.name { text-align: left; overflow-wrap: anywhere; }
.level, .experience, .gold, .number { text-align: right; white-space: nowrap; }
footer { margin-top: 1.5em; }
footer p { margin: 0.25em 0; }
.credit { color: #555; }
</style>
</head>
<body>
<main>
<table>
<caption>
<h1><span class="threx">Threx</span> &amp; <span class="olvane">Olvane</span></h1>
<p class="rule">Bulletin</p>
</caption>
<thead>
<tr><th scope="col" class="rank">Rank</th><th scope="col" class="name">Name</th><th scope="col" class="level">Level</th><th scope="col" class="experience">Experience</th><th scope="col" class="gold">Gold</th></tr>
</thead>
<tbody>
)";

// Inserts both texts as they are, so a caller must escape whatever could hold markup.
std::string cell(std::string_view className, std::string_view text) {
  return "<td class=\"" + std::string(className) + "\">" + std::string(text) + "</td>";
}

// The name alone is escaped, since the other cells hold just digits and perhaps a minus sign.
std::string rankRow(std::size_t rank, const Player& player) {
  return "<tr>" + cell("rank", std::to_string(rank)) +
         cell("name", htmlEscaped(editionName(player.displayName.view()))) +
         cell("number", std::to_string(player.level)) +
         cell("number", std::to_string(player.experience)) +
         cell("number", std::to_string(player.gold)) + "</tr>\n";
}

// Both counts, since a player without experience is on the board but holds no rank.
std::string footer(const PlayerTable& table) {
  const std::size_t playerCount = table.playerCount();
  // Starts by closing the tags that kHead left open, so the two must change together. The credit
  // line is escaped because it holds an ampersand.
  return "</tbody>\n</table>\n</main>\n<footer>\n<p>" + std::to_string(playerCount) +
         (playerCount == 1 ? " player" : " players") + " on the board, " +
         std::to_string(rankedPlayerCount(table)) + " ranked</p>\n<p class=\"credit\">" +
         htmlEscaped(creditNotice) + "</p>\n</footer>\n</body>\n</html>\n";
}

}  // namespace

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again:
// "<" gives "&lt;" and not "&amp;lt;". Bytes of multi-byte UTF-8 characters lie above 127, match
// no case and are copied unchanged.
std::string htmlEscaped(std::string_view text) {
  std::string escaped;
  // A lower bound only; the string grows when a character is replaced.
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string htmlEdition(const PlayerTable& table, const TopTenTable& topTen) {
  std::string page(kHead);
  for (std::size_t rank = 1; rank <= kRankCount; ++rank) {
    const std::size_t index = topTen[rank - 1].playerIndex;
    // Empty ranks are left out here, whereas the colour bulletin draws them with zeros; with
    // nobody ranked, the table keeps its column heads alone.
    if (index != 0) page += rankRow(rank, table.players[index]);
  }
  return page + footer(table);
}

}  // namespace tobulletin
