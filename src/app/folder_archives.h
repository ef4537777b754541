// An archive that stands in a folder pack, read like a folder: the
// listings it holds join the pack, its other files are passed over.
//
// An archive (ZIP, 7z, tar, or a tar in a compressed stream) of the
// folder whose first bytes cannot be read as one listing because it holds
// more than one file is read whole, once. Each of its files whose first
// bytes show a listing (listing/listing_head.h) is kept, its bytes held
// with the side's other held bytes until its pair has been compared, and
// joins the pack as a member listing; every other file is counted as
// passed over. A member is judged by its own bytes as they stand, so an
// archive inside the archive is no listing: only archives that stand in
// the folder itself are opened, and nothing can make the walk loop.
//
// Keys: an archive that holds one listing gives it the key it had as a
// listing of its own (the archive's path); the listings of an archive
// that holds several are keyed by the archive's path without its
// extension (its date and version groups left out, as a file name's),
// then "/" and the member's path.
#ifndef ROMDELTA_APP_FOLDER_ARCHIVES_H_
#define ROMDELTA_APP_FOLDER_ARCHIVES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "listing/archive_files.h"
#include "listing/listing_head.h"
#include "system/system.h"

struct FolderArchiveListing {
  std::string member;  // its path inside the archive
  ListingHead head;
  uint32_t held = 0;  // position of its bytes in the side's held files
  uint64_t size = 0;
};

// Whether the file of the folder at path, whose first bytes could not be
// read as one listing, is an archive of more than one file, to be read
// by readFolderArchive. `files` keeps what telling that read, if anything.
bool isFolderArchive(const std::string& path, ArchiveFiles& files);

// Reads the archive at path (files: what isFolderArchive kept), appends
// its listings' bytes to `held` and their records to `listings` (in byte
// order of their member paths), and adds its other files to passedOver.
// Returns false after printing the archive's read error (to standard
// output, or into `lines`); nothing is appended then.
bool readFolderArchive(const std::string& path, ArchiveFiles& files, ArchiveFiles& held,
                       std::vector<FolderArchiveListing>& listings, int64_t& passedOver,
                       HeldLines* lines);

// The path a member listing is keyed by, before the shared top folder is
// left out (see above); `archive` is the archive's path inside the pack.
std::string folderArchiveKeyPath(const std::string& archive, const std::string& member, bool onlyListing);

#endif  // ROMDELTA_APP_FOLDER_ARCHIVES_H_
