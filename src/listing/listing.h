// The listing loader: reads one listing file (listinfo text, XML or a
// RomCenter DAT) into a Dat and indexes it.
//
// A run prepares each Dat with initDat (which only test-opens the file),
// fills it with loadDat and releases it with freeDat. Tests and fuzzers feed
// text straight to parseListing, which does everything loadDat does for a
// listinfo file except the file access and the console lines.
//
// This folder (listing) is the front door: the one place that gets a
// listing's byte source (input/byte_source.h: a regular file, a pipe, an
// archive member or a compressed file), tells the format once
// (listing_format.h), hands the source to the reader of that format and
// prints the "Loading" line and its one message. It uses the input stage
// (input), the three readers (listing/listinfo, listing/romcenter,
// listing/xml) and the records
// (listing/dat); none of those uses anything of this folder, and the
// readers do not use each other.
#ifndef ROMDELTA_LISTING_LISTING_H_
#define ROMDELTA_LISTING_LISTING_H_

#include <cstdio>
#include <string_view>

#include "listing/dat/dat.h"
#include "listing/dat/dat_index.h"
#include "system/system.h"

struct ArchiveFiles;

// Records the file name and test-opens the file for reading. A name that
// names no file but whose leading part is a file names a member of that
// archive (input/member_path.h); an archive must hold the member, or one
// file when none is named (input/byte_source.h, checkListingFile). Prints
// "Error opening %s\n" (for an archive, with the files it holds) and
// returns 1 when it cannot be opened, is a directory, or lacks the member;
// returns 0 otherwise.
//
// A compressed file's test open is its load's own read (begun_listing.h).
// `looked`, when given and read, holds what a look at the archive (a tar
// in a compressed stream) found, the bytes of its files included
// (archive_files.h, archiveFileCount): its only file is then loaded from
// there, and an archive of no file or of several is refused with its
// files, without reading the archive again.
int initDat(Dat& dat, std::string_view fileName, ArchiveFiles* looked = nullptr);

// initDat on both listings of a run, their compressed files begun before
// either is waited for, so that their members are sought side by side;
// the messages come as two initDat calls print them. Returns the number
// of the two that failed.
int initDats(Dat& oldDat, std::string_view oldName, ArchiveFiles* oldLooked, Dat& newDat,
             std::string_view newName, ArchiveFiles* newLooked);

// Reads the whole listing named by initDat, indexes it and prints the
// "Loading %s..." line with its counts, to standard output or into `held`.
// Returns 0, or 1 after printing one message when the file cannot be
// opened or read, is no listing ("Error reading %s: not a listing": text
// that is not XML, yields no game and opens no header block) or memory
// runs out.
int loadDat(Dat& dat, HeldLines* held = nullptr);

// freeDat (listing/dat/dat.h) releases everything the Dat holds.

// Builds the Dat from listinfo text (copied into the Dat) and indexes it.
void parseListing(Dat& dat, std::string_view text);

// Builds the Dat from the listinfo bytes already held in dat.text.
void parseListingText(Dat& dat);

#endif  // ROMDELTA_LISTING_LISTING_H_
