// The sections a run on two packs writes before the listings' own parts,
// and the banner of each part.
//
// "Listings" (in the report's section form: header, blank line, body,
// blank line) holds, in this order and each group in key order:
//   < KEY (old path)              a listing removed
//   > KEY (new path)              a listing added
//   KEY: old path -> new path     a pair whose comparison found differences,
//     with " (renamed from OLDKEY)" after it for a listing renamed
//     (renamed_listings.h), which has its line whether it changed or not
//   N listings unchanged          the other pairs compared that found none
//   N files passed over           files of either pack that are not listings
//   KEY (path): not paired, N listings of the old pack have this key
//   KEY: not compared, path could not be loaded
// A path is the name a run on that listing alone takes. "Moved between
// listings" (left out when there are none) holds each moved game as the
// lines "< OLDKEY/oldname" and "> NEWKEY/newname" and a blank line.
#ifndef ROMDELTA_PACK_PACK_SECTIONS_H_
#define ROMDELTA_PACK_PACK_SECTIONS_H_

#include <cstdio>
#include <string_view>

#include "pack/pack.h"

// Whether the run has anything to report: a listing removed, added, not
// paired or not compared, a pair with differences, a listing renamed. A run with nothing
// writes an empty log, as a single pair without differences does.
bool packHasDifferences(const PackRun& run);

void writeListingsSection(FILE* log, const PackRun& run);

void writeMovedSection(FILE* log, const PackRun& run);

// "==== KEY ====" and a line end.
void writePartBanner(FILE* log, std::string_view key);

#endif  // ROMDELTA_PACK_PACK_SECTIONS_H_
