// Facts about an open file and mapping a regular file into memory: the
// file access that differs between platforms, in file_mapping.cc alone.
#ifndef ROMDELTA_INPUT_FILE_BYTES_H_
#define ROMDELTA_INPUT_FILE_BYTES_H_

#include <cstddef>
#include <cstdio>

// Whether the open file is a directory.
bool isDirectory(FILE* f);

// Whether the open file is a regular file (one that can be read again from
// its start).
bool isRegularFile(FILE* f);

// The size of a regular, non-empty file; 0 for anything else.
size_t regularFileSize(FILE* f);

// A file mapped for reading; `unmap(bytes, size)` releases it.
struct MappedBytes {
  const char* bytes = nullptr;
  size_t size = 0;
  void (*unmap)(const char* bytes, size_t size) = nullptr;
};

// Maps a regular, non-empty file into memory for reading. Returns false,
// mapping nothing, for anything else.
bool mapFile(FILE* f, MappedBytes& out);

#endif  // ROMDELTA_INPUT_FILE_BYTES_H_
