/*
 * Checks that packing loses nothing of a host name and that sorting packed names gives the same
 * order as sorting the unpacked parts. Both tests build their names through listed().
 */
#include "shell/listed_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace tobulletin {
namespace {

// The host name must have an 8.3 form, since the result of dosNameOf is dereferenced unchecked.
ListedName listed(std::string_view hostName) {
  return ListedName(*dosNameOf(hostName), hostName);
}

TEST(ListedName, GivesBackTheHostNameAndItsDosForm) {
  for (const char* host :
       {"a", "KESTREL.DAT", "kestrel.dat", "Mara.Dat", "abcdefgh.xyz", "A B.d", "x-1.DaT", "Z9"}) {
    const ListedName name = listed(host);
    EXPECT_EQ(name.hostName(), host);
    EXPECT_EQ(name.dosName(), *dosNameOf(host));
  }
}

TEST(ListedName, SortsByStemThenExtensionThenHostBytes) {
  const std::vector<std::string> hosts = {"b.dat", "a.dat",  "A-B.DAT",  "A.DAT",
                                          "a.Dat", "ab.dat", "a b.dat",  "A",
                                          "a.d",   "A.DA",   "\x81.DAT", "aB.Dat"};
  std::vector<ListedName> packed;
  for (const std::string& host : hosts) packed.push_back(listed(host));
  std::sort(packed.begin(), packed.end());

  std::vector<std::string> expected = hosts;
  // The expected order is computed without ListedName. std::string compares its chars as unsigned,
  // so "\x81.DAT" comes last here just as it does in the packed bytes.
  const auto key = [](const std::string& host) {
    const DosName name = *dosNameOf(host);
    return std::tuple(name.stem, name.extension, host);
  };
  std::sort(expected.begin(), expected.end(),
            [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  std::vector<std::string> sorted;
  for (const ListedName& name : packed) sorted.push_back(name.hostName());
  EXPECT_EQ(sorted, expected);
  // The letter case is left out of this comparison, while a missing extension character still
  // counts.
  EXPECT_TRUE(listed("a.Dat").sameDosName(listed("A.DAT")));
  EXPECT_FALSE(listed("a.Da").sameDosName(listed("A.DAT")));
}

}  // namespace
}  // namespace tobulletin
