/*
 * Plays a bulletin's bytes onto a grid of cells and reads the grid back as UTF-8 text. Each byte
 * passes through a small state machine that either draws a glyph, moves the cursor or collects an
 * escape sequence. The state outlives a call, so a sequence may be split between two prints.
 * text() changes nothing and can be called at any point.
 */
#include "output/preview_screen.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/cp437.h"
#include "base/shown_bytes.h"

namespace tobulletin {
namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kFormFeed = 0x0c;
constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';

/// The numbers of a sequence's parameters, "" and missing ones as 0.
std::vector<int> numbersOf(std::string_view parameters) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (true) {
    // A missing ';' gives npos, which the minimum turns into the end of the text. "1;;31" yields
    // 1, 0, 31, and empty parameters yield a single 0, so the result is never empty and callers
    // may read its first number.
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    int value = 0;
    std::from_chars(parameters.data() + start, parameters.data() + end, value);
    numbers.push_back(value);
    if (end == parameters.size()) return numbers;
    start = end + 1;
  }
}

}  // namespace

void PreviewScreen::emit(std::string_view bytes) {
  for (const char byte : bytes) take(static_cast<unsigned char>(byte));
}

void PreviewScreen::take(unsigned char byte) {
  switch (parse_) {
    case Parse::escape:
      // Only '[' opens a sequence; any other byte after ESC is swallowed with it.
      parse_ = byte == '[' ? Parse::sequence : Parse::text;
      parameters_.clear();
      return;
    case Parse::sequence:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        parameters_ += static_cast<char>(byte);
        return;
      }
      parse_ = Parse::text;
      return finishSequence(static_cast<char>(byte));
    case Parse::text:
      break;
  }
  if (byte == kEscape) {
    parse_ = Parse::escape;
  } else if (byte == kFormFeed) {
    // A caller's ANSI terminal takes a form feed as a clear screen.
    clearScreen();
  } else if (byte == kCr) {
    column_ = 0;
    wrapPending_ = false;
  } else if (byte == kLf) {
    lineFeed();
  } else if (!isControlByte(static_cast<char>(byte))) {
    draw(byte);
  }
}

void PreviewScreen::draw(unsigned char glyph) {
  // The wrap waits for the next glyph, so a row of exactly 80 glyphs followed by CR LF moves down
  // one row, not two.
  if (wrapPending_) {
    column_ = 0;
    wrapPending_ = false;
    lineFeed();
  }
  cells_[row_][column_] = Cell{glyph, look_, true};
  if (column_ + 1 == kColumns)
    wrapPending_ = true;
  else
    ++column_;
}

void PreviewScreen::lineFeed() {
  wrapPending_ = false;
  if (row_ + 1 < kRows) {
    ++row_;
    return;
  }
  // On the bottom row the screen scrolls: the top row is lost and the cursor stays on the emptied
  // last one. The column is kept, as only CR resets it.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back() = {};
}

// The current look survives, so glyphs drawn after a clear keep the colour set before it.
void PreviewScreen::clearScreen() {
  cells_ = {};
  row_ = 0;
  column_ = 0;
  wrapPending_ = false;
}

void PreviewScreen::finishSequence(char final) {
  const std::vector<int> numbers = numbersOf(parameters_);
  if (final == 'H' || final == 'f') {
    const int row = numbers.size() > 0 ? numbers[0] : 0;
    const int column = numbers.size() > 1 ? numbers[1] : 0;
    // Positions count from 1 and are held to the screen: a missing or 0 row becomes index 0, and
    // row 99 becomes index 24.
    row_ = static_cast<std::size_t>(std::clamp(row, 1, static_cast<int>(kRows)) - 1);
    column_ = static_cast<std::size_t>(std::clamp(column, 1, static_cast<int>(kColumns)) - 1);
    wrapPending_ = false;
  } else if (final == 'J' && numbers[0] == 2) {
    clearScreen();
  } else if (final == 'm') {
    selectGraphicRendition();
  }
}

void PreviewScreen::selectGraphicRendition() {
  // Numbers apply from left to right, so "0;1;33" resets first and then sets bold and colour 3. A
  // bare "m" reads as one 0 and resets.
  for (const int number : numbersOf(parameters_)) {
    if (number == 0)
      look_ = {};
    else if (number == 1)
      look_.bold = true;
    else if (number == 22)
      look_.bold = false;
    else if (number >= 30 && number <= 37)
      look_.foreground = number - 30;
    else if (number == 39)
      look_.foreground = -1;
  }
}

std::string PreviewScreen::sgrOf(const Look& look) {
  // Starting from a reset makes each sequence complete in itself, whatever look came before: bold
  // with colour 3 gives "0;1;33".
  std::string sequence = "\x1b[0";
  if (look.bold) sequence += ";1";
  if (look.foreground >= 0) sequence += ";3" + std::to_string(look.foreground);
  return sequence + "m";
}

std::string PreviewScreen::text() const {
  const auto drawn = [](const Cell& cell) { return cell.drawn; };
  std::size_t rows = kRows;
  while (rows > 0 && std::none_of(cells_[rows - 1].begin(), cells_[rows - 1].end(), drawn)) --rows;
  std::string result;
  for (std::size_t row = 0; row < rows; ++row) {
    const auto& cells = cells_[row];
    // One past the last drawn cell. Gaps before it come out as blanks in the default look, and a
    // drawn space counts as drawn.
    const auto end = std::find_if(cells.rbegin(), cells.rend(), drawn).base();
    Look shown;
    for (auto cell = cells.begin(); cell != end; ++cell) {
      if (cell->look != shown) result += sgrOf(cell->look);
      shown = cell->look;
      result += utf8Of(cp437CodePoint(cell->glyph));
    }
    // Each row ends in the default look, which is why `shown` can start afresh on the next.
    if (shown != Look{}) result += "\x1b[0m";
    result += '\n';
  }
  return result;
}

}  // namespace tobulletin
