// The listings of one pack: what a name on the command line holds when it
// names a pack (a folder, or an archive that holds more than one file),
// with each listing's key and header name.
//
// This is the one place that walks a folder (std::filesystem) and that
// asks the front door for an archive's files, so that a later way of
// listing them changes this file only.
#ifndef ROMDELTA_APP_PACK_FILES_H_
#define ROMDELTA_APP_PACK_FILES_H_

#include <string>

#include "listing/archive_files.h"
#include "pack/pack.h"
#include "system/system.h"

// What a name on the command line holds: a pack (a folder, a regular file
// that is an archive or a compressed tar holding more than one file, or a
// <softwarelists> document), one listing, or an archive that could not be
// read to its end, which may be either: the run it goes to says why it
// cannot be read. A compressed tar's files may be kept in `held` on the
// way (see archiveFileCount).
enum class NameHolds { kListing, kPack, kUnreadArchive };
NameHolds whatNameHolds(const std::string& path, ArchiveFiles& held);

// Whether anything is at the path.
bool pathExists(const std::string& path);

// Finds the listings of the pack at side.path: a folder's files at any
// depth, a <softwarelists> document's lists (each named by its name), or
// an archive's files (whose bytes `held` keeps, read unless
// whatNameHolds read them already, each
// listing's `held` its position there). A file that is not a listing (see
// listing/listing_head.h) is counted in side.passedOver. An archive of
// several files in a folder is read like a folder (folder_archives.h):
// its listings' bytes are kept in `held` too; one that cannot be read is
// reported with its read error and counted in side.unreadArchives, and
// the rest of the folder goes on. Sets each
// listing's key (the shared top folder left out) and header name; the
// listings come in byte order of their paths. Returns 0, or 1 after
// printing one message (to standard output, or into `lines`) when the
// folder cannot be walked or the archive cannot be read, or holds no
// listing ("Error opening %s: it holds no listings").
int readPackSide(PackSide& side, ArchiveFiles& held, HeldLines* lines);

#endif  // ROMDELTA_APP_PACK_FILES_H_
