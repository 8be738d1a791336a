#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace tobulletin {

// The board's system folds only the ASCII letters: bytes 128 to 255 are glyphs of its
// character set, and stay as they are whatever the host's locale.

inline bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

/// A blank or a tab: what stands between the words of a command or a listing line.
inline bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

/// The capital of an ASCII small letter; every other byte as it is.
inline char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The small letter of an ASCII capital; every other byte as it is.
inline char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `text` with its ASCII small letters made capitals.
inline std::string asciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = asciiUpper(c);
  return result;
}

/// True when `a` and `b` differ at most in the letter case of ASCII letters.
inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiUpper(x) == asciiUpper(y);
         });
}

/// True when `text` ends with `suffix` but for the letter case of ASCII letters.
inline bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace tobulletin
