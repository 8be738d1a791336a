#include "platform/files/name_index.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"
#include "platform/linux_only.h"

namespace tobulletin {
namespace {

// Every lookup walks its run of taken slots to a free one, to see each name that matches; a
// table twice its names keeps that run to a slot or two.
std::size_t slotCountFor(std::size_t names) {
  return 2 * names + 1;
}

// A seed of the run's own, so the board's account cannot choose names that all land in one run
// of slots and make each lookup walk the whole table.
std::uint64_t runSeed() {
  static const std::uint64_t seed = linuxOnly::unguessableNumber();
  return seed;
}

}  // namespace

NameIndex::NameIndex(std::string packedNames) : packed_(std::move(packedNames)), seed_(runSeed()) {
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
  for (; at + sizeof(std::uint64_t) <= name.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, sizeof word);
    mix(word);
  }
  if (at < name.size()) {
    std::uint64_t word = 0;
    for (std::size_t byte = 0; at + byte < name.size(); ++byte)
      word |= std::uint64_t{static_cast<unsigned char>(name[at + byte])} << (8 * byte);
    mix(word);
  }
  return hash;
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
    const std::string_view name(packed_.data() + slots_[slot] - 1);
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

std::vector<std::string_view> NameIndex::matches(std::string_view wanted) const {
  std::vector<std::string_view> found;
  forEachMatch(wanted, [&](std::string_view name) { found.push_back(name); });
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace tobulletin
