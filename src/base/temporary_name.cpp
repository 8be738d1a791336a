/*
 * Turns six random bytes into a name of fixed prefix and length, and recognises such names by the
 * same prefix, length and alphabet.
 */
#include "base/temporary_name.h"

#include <algorithm>

namespace tobulletin {
namespace {

constexpr std::string_view kPrefix = ".tobulletin.";
constexpr std::string_view kAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool inAlphabet(char c) {
  return kAlphabet.find(c) != std::string_view::npos;
}

}  // namespace

std::string temporaryNameFrom(std::span<const unsigned char, kTemporaryRandomLength> random) {
  std::string name(kPrefix);
  // The remainder keeps the index inside the 62 characters: byte 75 gives 13, which is D.
  for (const unsigned char byte : random) name += kAlphabet[byte % kAlphabet.size()];
  return name;
}

bool isTemporaryName(std::string_view name) {
  if (!name.starts_with(kPrefix) || name.size() != kPrefix.size() + kTemporaryRandomLength)
    return false;
  name.remove_prefix(kPrefix.size());
  return std::all_of(name.begin(), name.end(), inAlphabet);
}

}  // namespace tobulletin
