// See listing_checks.h. Every game, ROM run, signature and parent
// description is compared field by field with the reference reader; the
// open block's ROMs at the end of the ROM table are compared in file order,
// and so are the disk runs and an open block's disks.
// Without a reference (an XML listing) the structure is checked on its own:
// disjoint ROM runs in ROM order, signatures recomputed, games in name
// order, parent descriptions by first-of-name lookup. The indices must be
// sorted permutations of their tables, and every lookup must return the
// first among equals, or nothing for a key that no record has.
#include "listing_checks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "listing/dat/disk_order.h"
#include "reference_reader.h"

namespace {

bool sameRom(const Rom& rom, const RefRom& ref) {
  return rom.crc == ref.crc && rom.name == ref.name && rom.merge == ref.merge &&
         rom.size == ref.size;
}

bool sameDisk(const Disk& disk, const RefDisk& ref) {
  return disk.name == ref.name && disk.sha1 == ref.sha1 && disk.merge == ref.merge;
}

void checkContent(const Dat& dat, const RefListing& ref) {
  FUZZ_CHECK(dat.disks.size() == ref.allDisks.size());
  size_t disksInGames = 0;
  for (size_t i = 0; i < dat.games.size() && i < ref.games.size(); ++i) {
    const Game& game = dat.games[i];
    FUZZ_CHECK(game.diskCount == ref.games[i].disks.size());
    FUZZ_CHECK(game.firstDisk <= dat.disks.size() && game.diskCount <= dat.disks.size() - game.firstDisk);
    for (size_t d = 0; d < game.diskCount; ++d)
      FUZZ_CHECK(sameDisk(dat.disks[game.firstDisk + d], ref.games[i].disks[d]));
    disksInGames += game.diskCount;
  }
  // The disks of a block left open at the end follow every closed game's.
  for (size_t d = disksInGames; d < dat.disks.size() && d < ref.allDisks.size(); ++d)
    FUZZ_CHECK(sameDisk(dat.disks[d], ref.allDisks[d]));

  FUZZ_CHECK(dat.gameCount == static_cast<int64_t>(dat.games.size()));
  FUZZ_CHECK(dat.romCount == static_cast<int64_t>(dat.roms.size()));
  FUZZ_CHECK(dat.games.size() == ref.games.size());
  FUZZ_CHECK(dat.roms.size() == ref.allRoms.size());
  FUZZ_CHECK(dat.neogeoCount == ref.neogeoCount);

  std::vector<char> covered(dat.roms.size(), 0);
  size_t inGames = 0;
  for (size_t i = 0; i < dat.games.size(); ++i) {
    const Game& game = dat.games[i];
    const RefGame& expected = ref.games[i];
    FUZZ_CHECK(game.name == expected.name);
    FUZZ_CHECK(game.description == expected.description);
    FUZZ_CHECK(game.parentName == expected.parentName);
    FUZZ_CHECK(game.parentDescription == expected.parentDescription);
    FUZZ_CHECK(game.signature == expected.signature);
    FUZZ_CHECK((game.flags & ~(GAME_BIOS | GAME_DEVICE)) == 0);
    FUZZ_CHECK(game.romCount == expected.roms.size());
    FUZZ_CHECK(game.firstRom <= dat.roms.size() && game.romCount <= dat.roms.size() - game.firstRom);
    for (size_t r = 0; r < game.romCount; ++r) {
      FUZZ_CHECK(!covered[game.firstRom + r]);
      covered[game.firstRom + r] = 1;
      FUZZ_CHECK(sameRom(dat.roms[game.firstRom + r], expected.roms[r]));
    }
    inGames += game.romCount;
  }
  // The ROMs of a block left open at the end follow every closed game's.
  for (size_t r = inGames; r < dat.roms.size(); ++r) {
    FUZZ_CHECK(!covered[r]);
    FUZZ_CHECK(sameRom(dat.roms[r], ref.allRoms[r]));
  }
}

bool romOrderLess(const Rom& a, const Rom& b) {
  if (a.crc != b.crc) return a.crc < b.crc;
  if (a.name != b.name) return a.name < b.name;
  if (a.merge != b.merge) return a.merge < b.merge;
  return a.size < b.size;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Disjoint disk runs in disk order, and the disk index: every disk with a
// SHA1 once, in SHA1 order (lower case), found by its SHA1 in either case.
void checkDisks(const Dat& dat) {
  std::vector<char> covered(dat.disks.size(), 0);
  for (const Game& game : dat.games) {
    FUZZ_CHECK(game.firstDisk <= dat.disks.size() && game.diskCount <= dat.disks.size() - game.firstDisk);
    for (size_t d = 0; d < game.diskCount; ++d) {
      FUZZ_CHECK(!covered[game.firstDisk + d]);
      covered[game.firstDisk + d] = 1;
      if (d == 0) continue;
      const Disk& a = dat.disks[game.firstDisk + d - 1];
      const Disk& b = dat.disks[game.firstDisk + d];
      FUZZ_CHECK(a.name < b.name || (a.name == b.name && lowered(a.sha1) <= lowered(b.sha1)));
    }
  }
  size_t withSha1 = 0;
  std::set<std::string> sha1s;
  for (const Disk& disk : dat.disks)
    if (!disk.sha1.empty()) ++withSha1, sha1s.insert(lowered(disk.sha1));
  FUZZ_CHECK(dat.diskIndex.size() == withSha1);
  std::vector<char> indexed(dat.disks.size(), 0);
  for (size_t i = 0; i < dat.diskIndex.size(); ++i) {
    const Disk* disk = dat.diskIndex[i];
    FUZZ_CHECK(disk >= dat.disks.data() && disk < dat.disks.data() + dat.disks.size());
    FUZZ_CHECK(!indexed[static_cast<size_t>(disk - dat.disks.data())]);
    indexed[static_cast<size_t>(disk - dat.disks.data())] = 1;
    if (i > 0) FUZZ_CHECK(lowered(dat.diskIndex[i - 1]->sha1) <= lowered(disk->sha1));
  }
  for (const Disk& disk : dat.disks) {
    if (disk.sha1.empty()) continue;
    std::string upper(disk.sha1);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    FUZZ_CHECK(hasDiskSha1(dat.diskIndex, upper));
    const std::string longer = lowered(disk.sha1) + '0';
    FUZZ_CHECK(hasDiskSha1(dat.diskIndex, longer) == (sha1s.count(longer) > 0));
  }
  FUZZ_CHECK(!hasDiskSha1(dat.diskIndex, ""));
}

// What holds for any indexed Dat, however it was read: counts, disjoint ROM
// runs in ROM order, signatures, the name order, parent descriptions and
// the relations (romof, device references).
void checkStructure(const Dat& dat) {
  checkDisks(dat);
  FUZZ_CHECK(dat.gameCount == static_cast<int64_t>(dat.games.size()));
  FUZZ_CHECK(dat.romCount == static_cast<int64_t>(dat.roms.size()));
  std::vector<char> covered(dat.roms.size(), 0);
  std::map<std::string_view, size_t> firstByName;
  for (size_t i = 0; i < dat.games.size(); ++i) firstByName.emplace(dat.games[i].name, i);
  for (size_t i = 0; i < dat.games.size(); ++i) {
    const Game& game = dat.games[i];
    if (i > 0) FUZZ_CHECK(dat.games[i - 1].name <= game.name);
    FUZZ_CHECK((game.flags & ~(GAME_BIOS | GAME_DEVICE)) == 0);
    // The relations: romof the first game of its name, never the game
    // itself; every device reference a game of the table.
    if (game.romof == kNoGame) {
      auto named = firstByName.find(game.romofName);
      FUZZ_CHECK(game.romofName.empty() || game.romofName == game.name || named == firstByName.end() ||
                 named->second == i);
    } else {
      FUZZ_CHECK(game.romof < dat.games.size() && game.romof != i);
      FUZZ_CHECK(firstByName.at(game.romofName) == game.romof);
    }
    if (game.parent != kNoGame)
      FUZZ_CHECK(game.parentName != game.name && firstByName.at(game.parentName) == game.parent);
    else
      FUZZ_CHECK(game.parentName == game.name || !firstByName.count(game.parentName));
    FUZZ_CHECK(game.firstDeviceRef <= dat.deviceRefs.size() &&
               game.deviceRefCount <= dat.deviceRefs.size() - game.firstDeviceRef);
    for (uint32_t device : deviceRefsOf(dat, game)) FUZZ_CHECK(device < dat.games.size());
    FUZZ_CHECK(game.firstRom <= dat.roms.size() && game.romCount <= dat.roms.size() - game.firstRom);
    std::string stream;
    for (size_t r = 0; r < game.romCount; ++r) {
      const Rom& rom = dat.roms[game.firstRom + r];
      FUZZ_CHECK(!covered[game.firstRom + r]);
      covered[game.firstRom + r] = 1;
      if (r > 0) FUZZ_CHECK(!romOrderLess(rom, dat.roms[game.firstRom + r - 1]));
      stream += rom.crc;
    }
    FUZZ_CHECK(game.signature == referenceCrc32(stream));
    if (game.parentName == game.name) {
      FUZZ_CHECK(game.parentDescription == game.description);
    } else {
      auto parent = firstByName.find(game.parentName);
      FUZZ_CHECK(game.parentDescription ==
                 (parent == firstByName.end() ? std::string_view()
                                              : dat.games[parent->second].description));
    }
  }
}

void checkIndices(const Dat& dat) {
  const size_t games = dat.games.size();
  FUZZ_CHECK(dat.signatureIndex.size() == games);
  std::vector<char> seen(games, 0);
  for (size_t i = 0; i < games; ++i) {
    const SignatureEntry& e = dat.signatureIndex[i];
    FUZZ_CHECK(e.game < games && !seen[e.game]);
    seen[e.game] = 1;
    FUZZ_CHECK(e.signature == dat.games[e.game].signature);
    if (i > 0) {
      const SignatureEntry& p = dat.signatureIndex[i - 1];
      FUZZ_CHECK(p.signature < e.signature || (p.signature == e.signature && p.game < e.game));
    }
  }

  const size_t roms = dat.roms.size();
  FUZZ_CHECK(dat.romIndex.size() == roms);
  std::vector<char> indexed(roms, 0);
  for (size_t i = 0; i < roms; ++i) {
    const Rom* rom = dat.romIndex[i].rom;
    FUZZ_CHECK(rom >= dat.roms.data() && rom < dat.roms.data() + roms);
    size_t at = static_cast<size_t>(rom - dat.roms.data());
    FUZZ_CHECK(!indexed[at]);
    indexed[at] = 1;
    if (i > 0) FUZZ_CHECK(dat.romIndex[i - 1].rom->crc <= rom->crc);
  }
}

void checkLookups(Dat& dat) {
  std::set<std::string_view> names, crcs;
  std::set<uint32_t> signatures;
  for (const Game& g : dat.games) {
    names.insert(g.name);
    signatures.insert(g.signature);
  }
  for (const Rom& r : dat.roms) crcs.insert(r.crc);

  for (size_t i = 0; i < dat.games.size(); ++i) {
    const Game& game = dat.games[i];
    if (i == 0 || dat.games[i - 1].name != game.name)
      FUZZ_CHECK(findGameByName(dat, game.name) == &game);
    std::string absent = std::string(game.name) + '\x01';
    if (!names.count(absent)) FUZZ_CHECK(findGameByName(dat, absent) == nullptr);
  }
  if (!names.count("")) FUZZ_CHECK(findGameByName(dat, "") == nullptr);

  // The first game of each signature is the one of smallest position.
  std::map<uint32_t, size_t> firstOf;
  for (size_t i = 0; i < dat.games.size(); ++i) firstOf.emplace(dat.games[i].signature, i);
  for (const auto& [sig, first] : firstOf) {
    FUZZ_CHECK(findGameBySignature(dat, sig) == &dat.games[first]);
    if (!signatures.count(sig + 1)) FUZZ_CHECK(findGameBySignature(dat, sig + 1) == nullptr);
  }
  if (!signatures.count(0)) FUZZ_CHECK(findGameBySignature(dat, 0) == nullptr);

  for (const Rom& rom : dat.roms) {
    FUZZ_CHECK(hasRomCrc(dat.romIndex, rom.crc));
    std::string longer = std::string(rom.crc) + '0';
    FUZZ_CHECK(hasRomCrc(dat.romIndex, longer) == (crcs.count(longer) > 0));
    if (!rom.crc.empty()) {
      std::string_view shorter = rom.crc.substr(0, rom.crc.size() - 1);
      FUZZ_CHECK(hasRomCrc(dat.romIndex, shorter) == (crcs.count(shorter) > 0));
    }
  }
  FUZZ_CHECK(hasRomCrc(dat.romIndex, "") == (crcs.count("") > 0));
}

}  // namespace

void checkLoadedDat(Dat& dat, std::string_view text) {
  RefListing ref = readReferenceListing(text);
  checkContent(dat, ref);
  checkIndexedDat(dat);
}

void checkIndexedDat(Dat& dat) {
  checkStructure(dat);
  checkIndices(dat);
  checkLookups(dat);
}
