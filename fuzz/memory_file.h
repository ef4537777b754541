// A FILE* over bytes in memory, for code that reads or writes streams: the
// fuzz targets and the tests feed a reader from a buffer and capture what a
// writer sends. POSIX systems have fmemopen and open_memstream; Windows has
// neither, and gets a temporary file (binary mode) in their place.
#ifndef ROMDELTA_FUZZ_MEMORY_FILE_H_
#define ROMDELTA_FUZZ_MEMORY_FILE_H_

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// A stream that reads these bytes from its start; nullptr when none can be
// had. The bytes must outlive the stream; close it with std::fclose.
FILE* openReading(std::string& bytes);

// Everything that write sends to its stream, byte for byte. ok is set to
// whether a stream could be had and closed without error.
std::string captureWrites(const std::function<void(FILE*)>& write, bool& ok);

#endif  // ROMDELTA_FUZZ_MEMORY_FILE_H_
