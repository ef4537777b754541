// Indexing of a loaded listing.
//
// closeGame settles a game's ROM order and signature when its block closes.
// indexDat then, once: sorts the games by name (stable, so equal names keep
// file order), fills parent descriptions by name lookup, builds the
// signature index sorted by (signature, game position) and the ROM index
// sorted by CRC text. The lookups are binary searches that return the first
// entry among equals, so every result is the same on every platform.
#include <algorithm>
#include <cstring>

#include "listing/crc32.h"
#include "listing/listing.h"
#include "listing/rom_order.h"

namespace {

// The first eight bytes of a text, big-endian, zero-padded. Listing texts
// hold no NUL byte, so comparing prefixes orders texts as a byte-wise
// comparison of their first eight bytes would.
uint64_t prefixKey(std::string_view text) {
  unsigned char bytes[8] = {};
  // An empty view may carry no pointer at all, which memcpy must not get.
  if (!text.empty()) std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 8));
  uint64_t key = 0;
  for (unsigned char b : bytes) key = key << 8 | b;
  return key;
}

// Compares two ROM index entries by CRC text.
int compareCrc(uint64_t prefixA, std::string_view a, uint64_t prefixB, std::string_view b) {
  if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
  if (a.size() <= 8 && b.size() <= 8) return 0;  // equal prefixes, nothing beyond
  return a.compare(b);
}

}  // namespace

void closeGame(Dat& dat, Game& game, RomSortScratch& scratch) {
  std::span<Rom> run(dat.roms.data() + game.firstRom, game.romCount);
  sortRomRun(run, scratch);
  uint32_t reg = 0xFFFFFFFFu;
  for (const Rom& rom : run) reg = crc32Update(reg, rom.crc);
  game.signature = ~reg;
}

void indexDat(Dat& dat) {
  std::stable_sort(dat.games.begin(), dat.games.end(),
                   [](const Game& a, const Game& b) { return a.name < b.name; });

  for (Game& game : dat.games) {
    if (game.parentName != game.name) {
      const Game* parent = findGameByName(dat, game.parentName);
      game.parentDescription = parent ? parent->description : std::string_view();
    } else {
      game.parentDescription = game.description;
    }
  }

  dat.signatureIndex.resize(dat.games.size());
  for (size_t i = 0; i < dat.games.size(); ++i)
    dat.signatureIndex[i] = {dat.games[i].signature, static_cast<uint32_t>(i)};
  std::sort(dat.signatureIndex.begin(), dat.signatureIndex.end(),
            [](const SignatureEntry& a, const SignatureEntry& b) {
              return a.signature != b.signature ? a.signature < b.signature : a.game < b.game;
            });

  dat.romIndex.resize(dat.roms.size());
  for (size_t i = 0; i < dat.roms.size(); ++i)
    dat.romIndex[i] = {prefixKey(dat.roms[i].crc), &dat.roms[i]};
  std::sort(dat.romIndex.begin(), dat.romIndex.end(),
            [](const RomIndexEntry& a, const RomIndexEntry& b) {
              return compareCrc(a.crcPrefix, a.rom->crc, b.crcPrefix, b.rom->crc) < 0;
            });
}

const Game* findGameByName(const Dat& dat, std::string_view name) {
  auto it = std::lower_bound(dat.games.begin(), dat.games.end(), name,
                             [](const Game& g, std::string_view key) { return g.name < key; });
  return it != dat.games.end() && it->name == name ? &*it : nullptr;
}

Game* findGameBySignature(Dat& dat, uint32_t signature) {
  auto it = std::lower_bound(
      dat.signatureIndex.begin(), dat.signatureIndex.end(), signature,
      [](const SignatureEntry& e, uint32_t key) { return e.signature < key; });
  return it != dat.signatureIndex.end() && it->signature == signature ? &dat.games[it->game]
                                                                     : nullptr;
}

bool hasRomCrc(std::span<const RomIndexEntry> romIndex, std::string_view crc) {
  uint64_t prefix = prefixKey(crc);
  auto it = std::lower_bound(romIndex.begin(), romIndex.end(), crc,
                             [prefix](const RomIndexEntry& e, std::string_view key) {
                               return compareCrc(e.crcPrefix, e.rom->crc, prefix, key) < 0;
                             });
  return it != romIndex.end() && compareCrc(it->crcPrefix, it->rom->crc, prefix, crc) == 0;
}
