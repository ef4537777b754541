// The content of every ZIP of a set type, from one listing alone.
//
// A ZIP holds ROM files, each a name and a CRC: only ROMs with a dump (a
// CRC text that is neither empty nor "00000000"; those are in no ZIP). Per
// set type, the ZIP of a game holds:
//  - non-merged (-n): every ROM the game lists;
//  - non-merged with BIOS sets apart (-n --separate-bios): the same less
//    the ROMs it takes from its BIOS set (biosSetOf: romof followed to a
//    BIOS set): a ROM with a merge name whose CRC a ROM of the BIOS set has;
//    the BIOS set's own ZIP keeps them;
//  - full non-merged (-f): every ROM the game lists and those of every
//    device it uses, followed through each device's own references, each
//    game reached once (a loop is followed once);
//  - split (-s): the ROMs without a merge name;
//  - merged (-m): one ZIP per parent, named for it, holding the ROMs
//    without a merge name of the parent and of each of its clones. A clone
//    whose parent is missing from the listing, or is itself a clone, keeps
//    a merged ZIP of its own.
// A game whose ZIP would hold nothing has none. A ZIP's content is a run of
// ROM pointers sorted by (CRC text, name) byte-wise, each pair once: the
// ROM order of a run, so a ZIP gathered from one run needs no sort.
//
// A ZipLister is made once per listing and set type (the merged owners
// and their clone lists, counted into one table) and then reused for every
// ZIP: its scratch (the device walk's marks and stack) is kept from game
// to game, so a walk allocates nothing once warm.
//
// This file is one of the set-type records' (set_type_result.h); the
// update datafile reads a game's ZIP through it too.
#ifndef ROMDELTA_REPORT_ZIP_CONTENTS_H_
#define ROMDELTA_REPORT_ZIP_CONTENTS_H_

#include <cstdint>
#include <span>
#include <vector>

#include "listing/dat/dat.h"
#include "report/report_plan.h"

// Whether a ROM has a dump: it is in a ZIP.
inline bool hasDump(const Rom& rom) { return !rom.crc.empty() && rom.crc != "00000000"; }

struct ZipLister {
  const Dat* dat = nullptr;
  SetType setType = SET_NONE;
  std::vector<uint32_t> owner;         // per game: the game whose ZIP holds its ROMs
  std::vector<uint32_t> memberStarts;  // -m: per owner, its run in members
  std::vector<uint32_t> members;       // -m: the games of each merged ZIP, owner first
  std::vector<uint32_t> reached;       // -f: per game, the walk that last reached it
  uint32_t walk = 0;
  std::vector<uint32_t> stack;
};

// Prepares the lister of a listing and set type (SET_NONE lists as -n).
// Throws std::bad_alloc when memory runs out.
void beginZipLister(ZipLister& lister, const Dat& dat, SetType setType);

// The position of the game whose ZIP holds the game's own files: the game
// itself but in -m.
inline uint32_t zipOwnerOf(const ZipLister& lister, uint32_t game) { return lister.owner[game]; }

// Fills out with the content of the ZIP of the game `owner` (a game that is
// its own owner). Throws std::bad_alloc.
void zipContent(ZipLister& lister, uint32_t owner, std::vector<const Rom*>& out);

// Fills out with the files the game itself brings into its ZIP (its own
// ZIP's whole content, but in -m those of its ROMs without a merge name),
// sorted and each once as zipContent's.
void ownZipFiles(ZipLister& lister, uint32_t game, std::vector<const Rom*>& out);

// The (CRC text, name) order of ZIP files.
bool zipFileLess(const Rom* a, const Rom* b);
bool sameZipFile(const Rom* a, const Rom* b);

#endif  // ROMDELTA_REPORT_ZIP_CONTENTS_H_
