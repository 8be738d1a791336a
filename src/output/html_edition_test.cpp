/*
 * Builds boards from short lists of players, renders them as a web page and checks the page as a
 * string. A small scanner cuts the body rows back into cells, so that tests of ranking, cutting
 * and escaping compare whole rows, while the head and footer are searched for as exact markup.
 * Cells stay escaped when they are compared, so the expected values hold character references and
 * not the characters themselves.
 */
#include "output/html_edition.h"

#include <gtest/gtest.h>

#include <vector>

#include "output/colour_bulletin.h"
#include "support/boards.h"

namespace tobulletin {
namespace {

using testing::PlayerData;
using Row = std::vector<std::string>;  // the cells of one table row: rank, name, level, ...

// The board is built anew for each call and need only live until the page is returned, since the
// page is a string of its own.
std::string pageOf(const std::vector<PlayerData>& players) {
  const testing::RankedBoard board = testing::rankedBoard(players);
  return htmlEdition(board.table, board.topTen);
}

/// The cells of the page's body rows, as their markup holds them.
std::vector<Row> rowsOf(const std::string& page) {
  std::vector<Row> rows;
  // Searching starts at the body so that the header row is not taken for a player. Without a body
  // both positions are npos and the loop doesn't run.
  const std::size_t body = page.find("<tbody>");
  const std::size_t end = page.find("</tbody>");
  for (std::size_t at = page.find("<tr>", body); at < end; at = page.find("<tr>", at)) {
    const std::size_t rowEnd = page.find("</tr>", at);
    Row& row = rows.emplace_back();
    // The search is for "<td" without its closing bracket, because a cell may carry attributes;
    // the text then starts after the next '>'. A cell that starts beyond the row's end belongs to
    // a later row and ends the loop.
    for (std::size_t cell = page.find("<td", at); cell < rowEnd; cell = page.find("<td", cell)) {
      const std::size_t text = page.find('>', cell) + 1;
      const std::size_t close = page.find("</td>", text);
      row.push_back(page.substr(text, close - text));
      cell = close;
    }
    // Going on from the row's end finds the next row. After the last one the search gives npos or
    // a place past the body, and either ends the loop.
    at = rowEnd;
  }
  return rows;
}

// Text that already looks escaped is escaped again: "&amp;" becomes "&amp;amp;", so a reader sees
// the five characters that were given. Bytes of UTF-8 beyond ASCII pass through unchanged.
TEST(HtmlEdition, EscapesEveryCharacterThatCouldMakeMarkup) {
  const struct {
    std::string_view text;
    std::string escaped;
  } cases[] = {
      {"KESTREL", "KESTREL"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {"\"O'Neil\"", "&quot;O&#39;Neil&quot;"},
      {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
      {"Jörg ╔═╗", "Jörg ╔═╗"},
      {"", ""},
  };
  for (const auto& each : cases) EXPECT_EQ(htmlEscaped(each.text), each.escaped) << each.text;
}

// Players are added from lowest to highest experience, the reverse of rank order, so a page that
// kept the order of input would fail. The counts cover all 12 players although the table holds
// ten.
TEST(HtmlEdition, AFullBoardShowsTenRanksInOrderAndCountsEveryPlayer) {
  std::vector<PlayerData> players;
  for (int n = 1; n <= 12; ++n)
    players.push_back({"Player " + std::to_string(n), static_cast<std::int16_t>(n * 100),
                       static_cast<std::int16_t>(n), static_cast<std::int16_t>(-n)});
  const std::string page = pageOf(players);

  std::vector<Row> expected;
  for (int rank = 1; rank <= 10; ++rank) {
    // Rank 1 is player 12 with 1200 experience and rank 10 is player 3 with 300; players 1 and 2
    // fall off the table.
    const int n = 13 - rank;
    expected.push_back({std::to_string(rank), "Player " + std::to_string(n), std::to_string(n),
                        std::to_string(n * 100), std::to_string(-n)});
  }
  EXPECT_EQ(rowsOf(page), expected);
  EXPECT_NE(page.find("<p>12 players on the board, 12 ranked</p>"), std::string::npos);
}

// The first name is cut to 17 characters before it is escaped, which leaves "<script>alert(1)<";
// cutting afterwards could split a character reference. In the third name byte 0x94 becomes ö,
// 0xdb a full block and the escape byte a question mark.
TEST(HtmlEdition, ThreePlayersShowThreeRanksWithNamesAsText) {
  const std::string page = pageOf({{"<script>alert(1)</script>", 300, 3, 30},
                                   {"&amp; \"quoted\"", 1, -1, 32767},
                                   {"J\x94rg \xdb\x1b", 500, 12, 0}});
  const std::vector<Row> expected{
      {"1", "J\xc3\xb6rg \xe2\x96\x88?", "12", "500", "0"},
      {"2", "&lt;script&gt;alert(1)&lt;", "3", "300", "30"},
      {"3", "&amp;amp; &quot;quoted&quot;", "-1", "1", "32767"},
  };
  EXPECT_EQ(rowsOf(page), expected);
  EXPECT_NE(page.find("<p>3 players on the board, 3 ranked</p>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// With no players the column heads and the footer still appear; only the rows are missing.
TEST(HtmlEdition, AnEmptyBoardShowsTheTableWithoutRows) {
  const std::string page = pageOf({});
  EXPECT_TRUE(rowsOf(page).empty());
  EXPECT_NE(page.find("<th scope=\"col\" class=\"gold\">Gold</th>"), std::string::npos);
  EXPECT_NE(page.find("<p>0 players on the board, 0 ranked</p>"), std::string::npos);
}

// Zero and negative experience count as a player but not as ranked, so 100, 0, -5 and 7 give four
// players and two ranked. A count of one takes the singular "player".
TEST(HtmlEdition, TheFooterCountsThePlayersAndThoseWithExperienceToRank) {
  const struct {
    std::vector<std::int16_t> experience;
    std::string footer;
  } cases[] = {
      {{0}, "<p>1 player on the board, 0 ranked</p>"},
      {{100, 0, -5, 7}, "<p>4 players on the board, 2 ranked</p>"},
      {{-32768, -1}, "<p>2 players on the board, 0 ranked</p>"},
  };
  for (const auto& each : cases) {
    std::vector<PlayerData> players;
    for (const std::int16_t experience : each.experience)
      players.push_back({"P", experience, 1, 1});
    EXPECT_NE(pageOf(players).find(each.footer), std::string::npos) << each.footer;
  }
}

TEST(HtmlEdition, IsOneSelfContainedUtf8PageWithTheTitleAndTheCredit) {
  const std::string page = pageOf({{"KESTREL", 1234, 12, 250}});
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n"));
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<title>Threx &amp; Olvane: top ten</title>"), std::string::npos);
  EXPECT_NE(page.find("<p>1 player on the board, 1 ranked</p>"), std::string::npos);
  // The notice is escaped before the search because the page holds it as HTML text.
  EXPECT_NE(page.find(htmlEscaped(creditNotice)), std::string::npos);
  for (const char* fetchOrScript : {"<script", "<link", "src=", "url(", "@import", "http"})
    EXPECT_EQ(page.find(fetchOrScript), std::string::npos) << fetchOrScript;
}

}  // namespace
}  // namespace tobulletin
