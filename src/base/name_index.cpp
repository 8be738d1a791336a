#include "base/name_index.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"

namespace tobulletin {
namespace {

// Every lookup walks its run of taken slots to a free one, to see each name that matches; a
// table twice its names keeps that run to a slot or two.
std::size_t slotCountFor(std::size_t names) {
  return 2 * names + 1;
}

// Names are read eight bytes at a time.
std::uint64_t wordAt(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// The bytes from `at` to the end, fewer than eight, then zero bytes, which are no letters.
std::uint64_t lastWordAt(std::string_view text, std::size_t at) {
  std::uint64_t word = 0;
  for (std::size_t byte = 0; at + byte < text.size(); ++byte)
    word |= std::uint64_t{static_cast<unsigned char>(text[at + byte])} << (8 * byte);
  return word;
}

// Whether a byte of `word` lies from `first` to `last`, two bytes below 0x80, eight bytes at a
// time: a byte's low seven bits plus a bias reach its top bit at a bound, and carry no further.
bool holdsByteBetween(std::uint64_t word, unsigned char first, unsigned char last) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  const std::uint64_t lowBits = word & ~kTopBits;
  const std::uint64_t fromFirst = lowBits + kEachByte * (0x80u - first);
  const std::uint64_t pastLast = lowBits + kEachByte * (0x7fu - last);
  return (fromFirst & ~pastLast & ~word & kTopBits) != 0;
}

}  // namespace

NameIndex::Letters NameIndex::lettersOf(std::string_view text) {
  Letters letters;
  const auto look = [&letters](std::uint64_t word) {
    letters.small |= holdsByteBetween(word, 'a', 'z');
    letters.capitals |= holdsByteBetween(word, 'A', 'Z');
  };
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t))
    look(wordAt(text, at));
  if (at < text.size()) look(lastWordAt(text, at));
  return letters;
}

NameIndex::NameIndex(std::string packedNames, std::uint64_t seed)
    : packed_(std::move(packedNames)), seed_(seed), letters_(lettersOf(packed_)) {
  const std::size_t slots =
      slotCountFor(static_cast<std::size_t>(std::count(packed_.begin(), packed_.end(), '\0')));
  slots_.assign(slots, 0);
  tags_.assign(slots, 0);
  for (std::size_t start = 0; start < packed_.size();) {
    const std::size_t end = std::min(packed_.find('\0', start), packed_.size());
    const std::uint64_t hash = hashOf(std::string_view(packed_).substr(start, end - start));
    std::size_t slot = slotOf(hash);
    while (slots_[slot] != 0) slot = slot + 1 == slots ? 0 : slot + 1;
    slots_[slot] = static_cast<std::uint32_t>(start + 1);
    tags_[slot] = static_cast<std::uint8_t>(hash);
    start = end + 1;
  }
}

// Eight bytes at a time, each with its 0x20 bit set: names that differ only in the case of
// ASCII letters hash alike, as must be, and the few other bytes this joins (such as '@' and
// '`') cost only a comparison.
std::uint64_t NameIndex::hashOf(std::string_view name) const {
  constexpr std::uint64_t kCaseBits = 0x2020202020202020;
  std::uint64_t hash = seed_ ^ name.size();
  const auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ (word | kCaseBits)) * 0x9e3779b97f4a7c15;
    hash ^= hash >> 29;
  };
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= name.size(); at += sizeof(std::uint64_t))
    mix(wordAt(name, at));
  if (at < name.size()) mix(lastWordAt(name, at));
  return hash;
}

std::string_view NameIndex::nameAt(std::size_t slot) const {
  return packed_.data() + slots_[slot] - 1;
}

// The hash's high bits, which every byte reaches, pick the slot; its low byte is the tag.
std::size_t NameIndex::slotOf(std::uint64_t hash) const {
  return static_cast<std::size_t>(((hash >> 32) * slots_.size()) >> 32);
}

template <typename Match>
void NameIndex::forEachMatch(std::string_view wanted, Match match) const {
  if (slots_.empty()) return;
  const std::uint64_t hash = hashOf(wanted);
  const auto tag = static_cast<std::uint8_t>(hash);
  for (std::size_t slot = slotOf(hash); slots_[slot] != 0;
       slot = slot + 1 == slots_.size() ? 0 : slot + 1) {
    if (tags_[slot] != tag) continue;
    const std::string_view name = nameAt(slot);
    if (name == wanted || equalIgnoringAsciiCase(name, wanted)) match(name);
  }
}

NameIndex::Found NameIndex::find(std::string_view wanted) const {
  Found found;
  forEachMatch(wanted, [&](std::string_view name) {
    if (found.count++ == 0) found.name = name;
  });
  return found;
}

// Two names of one letter case that match alike are the same name, which a directory holds once.
bool NameIndex::onlyItselfCanMatch(std::string_view wanted) const {
  if (letters_.small && letters_.capitals) return false;
  const char caseOfNoName = letters_.small ? 'A' : 'a';
  return std::none_of(wanted.begin(), wanted.end(), [caseOfNoName](char c) {
    return static_cast<unsigned char>(c - caseOfNoName) < 26;
  });
}

std::vector<std::string_view> NameIndex::matches(std::string_view wanted) const {
  std::vector<std::string_view> found;
  forEachMatch(wanted, [&](std::string_view name) { found.push_back(name); });
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace tobulletin
