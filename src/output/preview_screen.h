#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "output/print_channel.h"

namespace tobulletin {

/// The colour bulletin as a caller's CP437 terminal of 25 rows and 80 columns draws it, kept as
/// cells, so the sysop sees the same screen wherever the preview goes (a terminal, `less -R`, a
/// file, a mail): the cursor moves and the form feed are played here, not passed on.
class PreviewScreen : public PrintChannel {
 public:
  static constexpr std::size_t kRows = 25;
  static constexpr std::size_t kColumns = 80;

  PreviewScreen() : PrintChannel(std::nullopt) {}

  /// The rows drawn so far as lines of UTF-8, each ended by LF, carrying colour only through
  /// SGR sequences and back to the default look by its end; the blank rows at the bottom are
  /// left out.
  std::string text() const;

 private:
  /// How a cell is drawn: the attributes the bulletin sets.
  struct Look {
    bool bold = false;
    int foreground = -1;  // 0 to 7, the ANSI colours; -1 the terminal's default
    friend bool operator==(const Look&, const Look&) = default;
  };
  struct Cell {
    unsigned char glyph = ' ';
    Look look;
    bool drawn = false;
  };

  void emit(std::string_view bytes) override;
  void take(unsigned char byte);
  void draw(unsigned char glyph);
  void lineFeed();
  void clearScreen();
  void finishSequence(char final);
  void selectGraphicRendition();
  static std::string sgrOf(const Look& look);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  bool wrapPending_ = false;  // the last column was drawn; the next glyph starts a new row
  Look look_;
  enum class Parse { text, escape, sequence } parse_ = Parse::text;
  std::string parameters_;
};

}  // namespace tobulletin
