// The files of an archive that holds a pack of listings, for a run on two
// packs: how many files an archive holds, and all of them at once.
//
// A pack in an archive is read in one pass and every file kept in memory
// until its pair has been compared: a compressed tar can only be read from
// its start, so reading each listing on its own would decompress the
// stream once per listing.
#ifndef ROMDELTA_LISTING_ARCHIVE_FILES_H_
#define ROMDELTA_LISTING_ARCHIVE_FILES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "listing/dat/dat.h"
#include "system/system.h"

// One file's bytes, obtained with malloc.
struct HeldFile {
  std::unique_ptr<char[], MallocRelease> bytes;
  size_t size = 0;
};

struct ArchiveFiles {
  bool read = false;               // names and files hold the whole archive
  std::vector<std::string> names;  // as the archive stores them, "./" left out
  std::vector<HeldFile> files;     // each file's bytes, as names
};

// What archiveFileCount gives for an archive that could not be read to
// its end (damaged, unreadable, or too large to hold).
constexpr size_t kArchiveUnread = static_cast<size_t>(-1);

// The number of files that the archive (ZIP, 7z, tar, or a tar in a
// compressed stream) in the regular file at path holds; 0 when path names
// no such file, kArchiveUnread when it cannot be read. A tar in a compressed stream can
// only be listed by decompressing all of it: its files are then kept in
// `files` (files.read set), so that they need not be decompressed again:
// a pack's for the pack's run, an only file's for its load (initDat).
size_t archiveFileCount(const std::string& path, ArchiveFiles& files);

// Whether path names a regular file whose first bytes show a compressed
// stream (gzip, xz, bzip2, zstd).
bool isCompressedFile(const std::string& path);

// Reads every file of the archive at path, unless files.read. Returns 0,
// or 1 after printing "Error reading %s: %s" (or "Error reading %s",
// "Failed to allocate memory for dat") to standard output or into held.
int unpackArchiveFiles(const std::string& path, ArchiveFiles& files, HeldLines* held = nullptr);

// Whether path names a regular file (not compressed, not an archive)
// whose root element is <softwarelists>: a pack of software lists.
bool isSoftwareListsFile(const std::string& path);

// Reads the <softwarelists> document at path and keeps each of its lists
// as a file of its own (software_lists.h), named by the list's name.
// Returns 0, or 1 after printing "Error reading %s" (the file cannot be
// read or its lists do not end) or "Failed to allocate memory for dat".
int readSoftwareListsFile(const std::string& path, ArchiveFiles& files, HeldLines* held = nullptr);

// Loads the listing of these bytes (one file of an archive) into a Dat
// whose fileName is set, as loadDat does for a file: the "Loading" line
// with its counts, or one message and the Dat released. The file's bytes
// are released (or kept by the Dat) either way, unless keepBytes: they
// then stay in `file` for a later load, and the Dat holds a copy of what
// it keeps. Returns 0 or 1.
int loadDatFromBytes(Dat& dat, HeldFile& file, HeldLines* held, bool keepBytes = false);

#endif  // ROMDELTA_LISTING_ARCHIVE_FILES_H_
