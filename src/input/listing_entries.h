// What a path holds for a pack of listings: a folder, an archive of
// files, or a single listing, and the listings in it, each with the way
// to open it as a byte source (byte_source.h).
//
// A folder's entries are its regular files, those of its subfolders
// included, named by their path below the folder with "/" between parts
// and listed in byte order of that name. An archive's (a ZIP, 7z or tar,
// or a compressed tar) are its files, in the archive's order, named as
// the archive stores them (member_path.h). Anything else, a compressed
// listing included, is a single listing, its one entry named by the path.
// What an entry holds is not looked at: a folder may hold files that are
// no listing, and an entry may itself be an archive.
#ifndef ROMDELTA_INPUT_LISTING_ENTRIES_H_
#define ROMDELTA_INPUT_LISTING_ENTRIES_H_

#include <string>
#include <vector>

#include "input/byte_source.h"

enum class PackKind { kFolder, kArchive, kListing };

struct ListingEntry {
  std::string name;    // the path inside the pack (a single listing: the path)
  std::string file;    // the file to open (openSourceFile)
  std::string member;  // the member to begin it at (beginSource), empty: the file itself
};

struct PackListing {
  PackKind kind = PackKind::kListing;
  std::vector<ListingEntry> entries;
  SourceFailure failure = SourceFailure::kNone;  // kReadError, kNoMemory or kDamaged
  const char* reason = "";  // kDamaged: a few words, static text
};

// Lists what the path holds into `out`. Returns false when the path cannot
// be opened (or a folder cannot be listed), and with out.failure set when
// the archive cannot be read to its end.
bool listPackEntries(const std::string& path, PackListing& out);

#endif  // ROMDELTA_INPUT_LISTING_ENTRIES_H_
