// The orders of the indices at the sizes where the fast paths of indexing
// run (counting passes over buckets and groups, or over ranks, for the ROM
// index, counting passes for the signature index, in-place permutation of
// the games), over CRC texts of
// the kinds that choose among them: eight lower-case hexadecimal digits
// (the usual kind), mixed case, empty texts, and texts shorter or longer
// than eight bytes. Every index must be in its total order and every
// lookup must find what a plain search finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "listing/listing.h"

namespace {

struct CrcKind {
  const char* what;
  std::string (*make)(uint64_t random);
};

std::string hexText(uint64_t random, const char* digits) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += digits[(random >> (4 * i)) & 15];
  return text;
}

const CrcKind kKinds[] = {
    {"lower-case hex", [](uint64_t r) { return hexText(r, "0123456789abcdef"); }},
    {"upper-case hex", [](uint64_t r) { return hexText(r, "0123456789ABCDEF"); }},
    {"mixed case", [](uint64_t r) { return hexText(r, r % 3 ? "0123456789abcdef" : "0123456789ABCDEF"); }},
    {"some empty", [](uint64_t r) { return r % 5 ? hexText(r, "0123456789abcdef") : std::string(); }},
    {"short and long", [](uint64_t r) {
       std::string t = hexText(r, "0123456789abcdef");
       return r % 4 == 0 ? t.substr(0, r % 8) : r % 4 == 1 ? t + hexText(r >> 7, "fedcba9876543210") : t;
     }},
};

uint64_t nextRandom(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 11;
}

TEST(IndexOrder, EveryIndexInOrderAndEveryLookupRight) {
  // 13,000 games hold about 71,000 ROMs, enough for the bucketed build of
  // the ROM index; 3,000 games about 16,500, which the counting passes over
  // ranks sort (where the prefixes decide and each position takes at most
  // 16 values).
  for (const int gameCount : {13000, 3000})
  for (const CrcKind& kind : kKinds) {
    SCOPED_TRACE(kind.what);
    SCOPED_TRACE(gameCount);
    uint64_t state = 99;
    std::string text;
    std::vector<std::string> crcs;
    for (int g = 0; g < gameCount; ++g) {
      // Names share long beginnings, and some repeat, to exercise the name keys.
      text += "game (\n\tname longcommonprefix" + std::to_string(nextRandom(state) % 2500) + "\n";
      const int roms = static_cast<int>(nextRandom(state) % 12);
      for (int r = 0; r < roms; ++r) {
        // Shared CRCs (a clone's ROMs) are common: draw from a limited pool half the time.
        const uint64_t pick = nextRandom(state);
        const std::string crc = kind.make(pick % 2 ? pick % 4000 : nextRandom(state));
        crcs.push_back(crc);
        text += "\trom ( name r" + std::to_string(r) + " size 1 crc \"" + crc + "\" )\n";
      }
      text += ")\n";
    }
    Dat dat;
    parseListing(dat, text);
    ASSERT_EQ(dat.romIndex.size(), crcs.size());

    EXPECT_TRUE(std::is_sorted(dat.romIndex.begin(), dat.romIndex.end(),
                               [](const RomIndexEntry& a, const RomIndexEntry& b) {
                                 return a.rom->crc < b.rom->crc;
                               }));
    std::vector<const Rom*> indexed;
    for (const RomIndexEntry& e : dat.romIndex) indexed.push_back(e.rom);
    std::sort(indexed.begin(), indexed.end());
    EXPECT_TRUE(std::adjacent_find(indexed.begin(), indexed.end()) == indexed.end());

    std::vector<std::string> sorted = crcs;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < crcs.size(); i += 7) EXPECT_TRUE(hasRomCrc(dat.romIndex, crcs[i])) << crcs[i];
    for (const char* absent : {"zzzzzzzz", "0", "", "00000000x"})
      EXPECT_EQ(hasRomCrc(dat.romIndex, absent), std::binary_search(sorted.begin(), sorted.end(), absent))
          << absent;

    EXPECT_TRUE(std::is_sorted(dat.games.begin(), dat.games.end(),
                               [](const Game& a, const Game& b) { return a.name < b.name; }));
    for (size_t i = 1; i < dat.games.size(); ++i) {  // equal names keep file order
      if (dat.games[i - 1].name == dat.games[i].name) {
        EXPECT_LE(dat.games[i - 1].firstRom, dat.games[i].firstRom);
      }
    }
    EXPECT_TRUE(std::is_sorted(dat.signatureIndex.begin(), dat.signatureIndex.end(),
                               [](const SignatureEntry& a, const SignatureEntry& b) {
                                 return a.signature != b.signature ? a.signature < b.signature : a.game < b.game;
                               }));
    for (const Game& g : dat.games) EXPECT_EQ(findGameByName(dat, g.name)->name, g.name);
  }
}

// From 8,192 games the name order is sorted in buckets of the first two
// name bytes and the parents are looked up in one bucket: names of every
// length from 0 to 20 over bytes that sort apart (digits, upper and lower
// case, "_", a byte above 0x7F), many repeated, and clones of names that
// exist (some repeated, so the first in file order counts), of their own
// name and of names that do not exist, including names that start with
// bytes no game name starts with.
TEST(IndexOrder, BucketedNamesSortStablyAndFindTheFirstParent) {
  // First bytes and later bytes from different sets, so that the buckets'
  // two ranks differ.
  const char firstBytes[] = "9AZaz\xe9";
  const char laterBytes[] = "0_bc\xe9";
  uint64_t state = 7;
  auto randomName = [&](size_t maxLength) {
    std::string name;
    const size_t length = nextRandom(state) % (maxLength + 1);
    for (size_t i = 0; i < length; ++i)
      name += i ? laterBytes[nextRandom(state) % (sizeof laterBytes - 1)]
                : firstBytes[nextRandom(state) % (sizeof firstBytes - 1)];
    return name;
  };
  const int gameCount = 9000;
  std::vector<std::string> names;
  std::string text;
  std::map<std::string, std::string> firstDescription;
  std::vector<std::string> parents;
  for (int g = 0; g < gameCount; ++g) {
    // Short names repeat often; the long ones share their first bytes.
    std::string name = g % 3 ? randomName(3) : "a_" + randomName(18);
    if (name.empty() && g % 2) name = "0";
    char description[16];
    std::snprintf(description, sizeof description, "d%05d", g);
    firstDescription.emplace(name, description);
    std::string parent;
    switch (nextRandom(state) % 4) {
      case 0: parent = name; break;
      case 1: parent = g ? names[nextRandom(state) % names.size()] : name; break;
      case 2: parent = (nextRandom(state) % 2 ? "\x01" : "zz") + randomName(4); break;
      default: parent = randomName(2); break;
    }
    if (parent.empty()) parent = name;
    names.push_back(name);
    parents.push_back(parent);
    text += "game (\n";
    if (!name.empty()) text += "\tname " + name + "\n";
    text += "\tdescription " + std::string(description) + "\n";
    if (parent != name) text += "\tcloneof " + parent + "\n";
    text += ")\n";
  }
  Dat dat;
  parseListing(dat, text);
  ASSERT_EQ(dat.games.size(), static_cast<size_t>(gameCount));
  int wrong = 0;
  for (size_t i = 0; i < dat.games.size(); ++i) {
    const Game& game = dat.games[i];
    if (i > 0) {
      const Game& before = dat.games[i - 1];
      const bool ordered = before.name < game.name ||
                           (before.name == game.name && before.description < game.description);
      if (!ordered) {
        ADD_FAILURE() << "out of order at " << i << ": " << before.description << " " << game.description;
        ++wrong;
      }
    }
    const size_t position = static_cast<size_t>(std::stoi(std::string(game.description.substr(1))));
    std::string expected;
    if (parents[position] == names[position]) {
      expected = std::string(game.description);
    } else {
      auto found = firstDescription.find(parents[position]);
      if (found != firstDescription.end()) expected = found->second;
    }
    if (game.parentDescription != expected && ++wrong < 10)
      ADD_FAILURE() << game.description << " (cloneof " << parents[position] << "): parent description \""
                    << game.parentDescription << "\", expected \"" << expected << "\"";
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
