// Indexing of a loaded listing.
//
// closeGame settles a game's ROM order and signature when its block closes.
// indexDat then, once: sorts the games by name (stable, so equal names keep
// file order, game_name_order.h), fills parent descriptions by name lookup,
// resolves romof and the device references (game_relations.h),
// builds the signature index sorted by (signature, game position) and the
// ROM index sorted by CRC text (rom_index.h), then the disk index sorted
// by SHA1 text in lower case (disk_order.h); closeGame puts the game's disk
// run into disk order too. For a software list,
// indexDatDerivingMerges does the same with the derived merge names and the
// closing of the games between the name sort and the moving of the games:
// the parent found for a clone's description is the one its merge names
// come from, so each is looked up once. The lookups are binary searches
// that return the first entry among equals, so every result is the same on
// every platform.
//
// Speed: the names and CRC texts are views into the listing's bytes, spread
// over the whole file, so a comparison that reads them costs a cache miss.
// The sorts therefore work on small keys that carry the first bytes of the
// text (the first sixteen of a name, the first eight of a CRC text, see
// text_order.h) and read the text itself only when the keys cannot decide.
// The games' name keys are sorted while the games stay in file order, and
// the parents are looked up, the merge names derived and the games closed
// in file order, where a clone, its ROMs and most often its parent lie
// close together (one lookup serves the clones of one parent that follow
// one another, and a game of one ROM and disk is closed in that same pass,
// its CRC key taken there); only then do the games move into name order,
// in place.
// The reader hands over the name and CRC keys (IndexKeys), taken while the
// text was at hand (indexDat and indexDatDerivingMerges take them from the
// records). The signature index of a large listing is sorted in counting
// passes.
#include "listing/dat/dat_index.h"

#include <algorithm>

#include "listing/dat/clone_merges.h"
#include "listing/dat/disk_order.h"
#include "listing/dat/game_name_order.h"
#include "listing/dat/game_relations.h"
#include "listing/dat/rom_order.h"
#include "listing/dat/text_order.h"
#include "system/crc32.h"

namespace {

// The signature index of a large listing is sorted in three counting
// passes over 11, 11 and 10 bits of the signature, lowest first; each pass
// keeps the order of the one before, so entries of equal signature stay in
// game position order. A short table is sorted with std::sort.
constexpr size_t kCountedSignaturesMin = 4096;

void buildSignatureIndex(Dat& dat) {
  const size_t n = dat.games.size();
  std::vector<SignatureEntry>& index = dat.signatureIndex;
  index.resize(n);
  if (n < kCountedSignaturesMin) {
    for (size_t i = 0; i < n; ++i) index[i] = {dat.games[i].signature, static_cast<uint32_t>(i)};
    std::sort(index.begin(), index.end(), [](const SignatureEntry& a, const SignatureEntry& b) {
      return a.signature != b.signature ? a.signature < b.signature : a.game < b.game;
    });
    return;
  }
  constexpr unsigned kShifts[3] = {0, 11, 22};
  constexpr size_t kBuckets = 2048;
  std::vector<uint32_t> starts(3 * kBuckets, 0);
  std::vector<SignatureEntry> other(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t s = dat.games[i].signature;
    other[i] = {s, static_cast<uint32_t>(i)};
    for (size_t p = 0; p < 3; ++p) ++starts[p * kBuckets + ((s >> kShifts[p]) & (kBuckets - 1))];
  }
  for (size_t p = 0; p < 3; ++p) {
    uint32_t sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      const uint32_t count = starts[p * kBuckets + b];
      starts[p * kBuckets + b] = sum;
      sum += count;
    }
  }
  // other -> index -> other -> index.
  SignatureEntry* from = other.data();
  SignatureEntry* to = index.data();
  for (size_t p = 0; p < 3; ++p) {
    uint32_t* start = starts.data() + p * kBuckets;
    for (size_t i = 0; i < n; ++i) to[start[(from[i].signature >> kShifts[p]) & (kBuckets - 1)]++] = from[i];
    std::swap(from, to);
  }
}

// The disk index: every disk with a SHA1 text, stably sorted by it in
// lower case. Listings hold a few thousand disks at most, so a plain sort.
void buildDiskIndex(Dat& dat) {
  dat.diskIndex.clear();
  dat.diskIndex.reserve(dat.disks.size());
  for (const Disk& disk : dat.disks)
    if (!disk.sha1.empty()) dat.diskIndex.push_back(&disk);
  std::stable_sort(dat.diskIndex.begin(), dat.diskIndex.end(), [](const Disk* a, const Disk* b) {
    return compareSha1(a->sha1, b->sha1) < 0;
  });
}

// Each game's parent description, found by name in the sorted keys; the
// games must not have moved since the sort. A game whose parent name is
// its own name's view is no clone without comparing bytes, and the clones
// of one parent, which mostly stand together, share one lookup.
void fillParentDescriptions(Dat& dat, const NameOrder& order) {
  bool lookedUp = false;  // lastParent is what lastParentName found
  std::string_view lastParentName;
  const Game* lastParent = nullptr;
  for (Game& game : dat.games) {
    if (game.parentName.data() == game.name.data() && game.parentName.size() == game.name.size()) {
      game.parentDescription = game.description;
    } else if (!sameText(game.parentName, game.name)) {
      if (!lookedUp || !sameText(game.parentName, lastParentName)) {
        lastParent = findInNameOrder(dat, order, game.parentName);
        lastParentName = game.parentName;
        lookedUp = true;
      }
      game.parentDescription = lastParent ? lastParent->description : std::string_view();
      game.parent = lastParent ? static_cast<uint32_t>(lastParent - dat.games.data()) : kNoGame;
    } else {
      game.parentDescription = game.description;
    }
  }
}

// The CRC keys (addRomKey) of a closed game's ROMs, at their places in the
// ROM table.
void setRomKeys(IndexKeys& keys, const Dat& dat, const Game& game) {
  for (uint32_t i = game.firstRom; i < game.firstRom + game.romCount; ++i)
    keys.crcPrefixes[i] = romKey(keys, dat.roms[i].crc);
}

}  // namespace

void closeGame(Dat& dat, Game& game, RomSortScratch& scratch) {
  std::span<Rom> run(dat.roms.data() + game.firstRom, game.romCount);
  sortRomRun(run, scratch);
  uint32_t reg = 0xFFFFFFFFu;
  for (const Rom& rom : run) reg = crc32Update(reg, rom.crc);
  game.signature = ~reg;
  sortDiskRun({dat.disks.data() + game.firstDisk, game.diskCount});
}

void indexDat(Dat& dat) {
  IndexKeys keys;
  keys.crcPrefixes.reserve(dat.roms.size());
  for (const Rom& rom : dat.roms) addRomKey(keys, rom.crc);
  keys.nameBytes.reserve(2 * dat.games.size());
  for (const Game& game : dat.games) addGameKey(keys, game.name);
  indexDatWithKeys(dat, keys);
}

void indexDatWithKeys(Dat& dat, const IndexKeys& indexKeys) {
  NameOrder order;
  sortNameOrder(dat, indexKeys.nameBytes, order);
  fillParentDescriptions(dat, order);
  resolveGameRelations(dat, order);
  placeGamesInNameOrder(dat, order);
  buildSignatureIndex(dat);
  buildRomIndex(dat, indexKeys.crcPrefixes, indexKeys.crcPrefixesDecide);
  buildDiskIndex(dat);
}

void indexDatDerivingMerges(Dat& dat, RomSortScratch& scratch) {
  IndexKeys indexKeys;
  indexKeys.nameBytes.reserve(2 * dat.games.size());
  for (const Game& game : dat.games) addGameKey(indexKeys, game.name);
  NameOrder order;
  sortNameOrder(dat, indexKeys.nameBytes, order);
  indexKeys.crcPrefixes.assign(dat.roms.size(), 0);
  // A game of more than one ROM or disk is closed only once every merge
  // name is set: closing it puts its run into ROM order, and a clone
  // further on may still need its run in document order. A run of one
  // stays as it is, so such a game is closed at once, while at hand.
  std::vector<uint32_t> closeLater;
  CloneMergeTables tables;
  bool lookedUp = false;  // lastParent is what the last clone's parent name found
  std::string_view lastParentName;
  const Game* lastParent = nullptr;
  for (Game& game : dat.games) {
    if (game.parentName.data() == game.name.data() || sameText(game.parentName, game.name)) {
      game.parentDescription = game.description;
    } else {
      // Clones of one parent mostly stand together.
      if (!lookedUp || !sameText(game.parentName, lastParentName)) {
        lastParent = findInNameOrder(dat, order, game.parentName);
        lastParentName = game.parentName;
        lookedUp = true;
      }
      const Game* parent = lastParent;
      game.parentDescription = parent ? parent->description : std::string_view();
      game.parent = parent ? static_cast<uint32_t>(parent - dat.games.data()) : kNoGame;
      if (parent && (game.romCount || game.diskCount))
        deriveCloneMerges(dat, game, static_cast<size_t>(parent - dat.games.data()), tables);
    }
    if (game.romCount > 1 || game.diskCount > 1) {
      closeLater.push_back(static_cast<uint32_t>(&game - dat.games.data()));
      continue;
    }
    closeGame(dat, game, scratch);
    setRomKeys(indexKeys, dat, game);
  }
  // Every merge name is set, so the longer runs can take their ROM order.
  for (uint32_t g : closeLater) {
    closeGame(dat, dat.games[g], scratch);
    setRomKeys(indexKeys, dat, dat.games[g]);
  }
  resolveGameRelations(dat, order);
  placeGamesInNameOrder(dat, order);
  buildSignatureIndex(dat);
  buildRomIndex(dat, indexKeys.crcPrefixes, indexKeys.crcPrefixesDecide);
  buildDiskIndex(dat);
}

const Game* findGameByName(const Dat& dat, std::string_view name) {
  auto it = std::lower_bound(dat.games.begin(), dat.games.end(), name,
                             [](const Game& g, std::string_view key) { return compareText(g.name, key) < 0; });
  return it != dat.games.end() && sameText(it->name, name) ? &*it : nullptr;
}
Game* findGameBySignature(Dat& dat, uint32_t signature) {
  auto it = std::lower_bound(
      dat.signatureIndex.begin(), dat.signatureIndex.end(), signature,
      [](const SignatureEntry& e, uint32_t key) { return e.signature < key; });
  return it != dat.signatureIndex.end() && it->signature == signature ? &dat.games[it->game]
                                                                     : nullptr;
}

const Disk* findDiskBySha1(std::span<const Disk* const> diskIndex, std::string_view sha1) {
  if (sha1.empty()) return nullptr;
  auto it = std::lower_bound(diskIndex.begin(), diskIndex.end(), sha1,
                             [](const Disk* d, std::string_view key) { return compareSha1(d->sha1, key) < 0; });
  return it != diskIndex.end() && sameSha1((*it)->sha1, sha1) ? *it : nullptr;
}

bool hasDiskSha1(std::span<const Disk* const> diskIndex, std::string_view sha1) {
  return findDiskBySha1(diskIndex, sha1) != nullptr;
}
