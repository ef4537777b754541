// Getting a listing's bytes: facts about an open file, mapping a regular
// file into memory, and reading a whole stream (a pipe) into a buffer.
//
// What differs between platforms (stat, mmap) lives in file_mapping.cc
// alone; read_stream.cc uses only the C library.
#ifndef ROMDELTA_LISTING_LISTING_BYTES_H_
#define ROMDELTA_LISTING_LISTING_BYTES_H_

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "listing/dat/dat.h"

// Whether the open file is a directory.
bool isDirectory(FILE* f);

// Whether the open file is a regular file (one that can be read again from
// its start).
bool isRegularFile(FILE* f);

// The size of a regular, non-empty file; 0 for anything else.
size_t regularFileSize(FILE* f);

// Maps a regular, non-empty file into memory for reading and records the
// mapping in dat.mapping. Returns false, mapping nothing, for anything else.
bool mapFile(FILE* f, Dat& dat);

enum class ReadResult { kOk, kReadError, kNoMemory };

// Reads the whole stream into dat.text, beginning with the bytes already
// taken from it, with as few reads as the file's size allows; a stream
// whose size is unknown (a pipe) grows the buffer geometrically.
ReadResult readAll(FILE* f, Dat& dat, std::string_view start);

#endif  // ROMDELTA_LISTING_LISTING_BYTES_H_
