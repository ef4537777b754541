// A second, deliberately plain listinfo reader that the fuzz targets hold
// the real loader against.
//
// It is written the slow, literal way: the text is read through a C stream
// with fgets into a 1024-byte buffer (so pieces, NUL bytes and line ends
// fall exactly where a buffered line read puts them), tokens are copied into
// a 1024-byte NUL-terminated buffer, and each game and ROM is an owning
// record. Nothing of the real loader's code is shared, so a disagreement
// points at a fault in one of the two.
#ifndef ROMDELTA_FUZZ_REFERENCE_READER_H_
#define ROMDELTA_FUZZ_REFERENCE_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RefRom {
  std::string crc, name, merge, size;
  size_t position;  // place among all ROM statements of the file
};

struct RefDisk {
  std::string name, sha1, merge;
  size_t position;  // place among all disk statements of the file
};

struct RefGame {
  std::string name, description, parentName, parentDescription;
  std::vector<RefRom> roms;  // in ROM order once indexed
  std::vector<RefDisk> disks;  // in disk order once indexed
  uint32_t signature = 0;
};

struct RefListing {
  std::vector<RefGame> games;  // sorted by name, stable, once indexed
  std::vector<RefRom> allRoms;  // every ROM statement, in file order
  std::vector<RefDisk> allDisks;  // every disk statement, in file order
  int64_t neogeoCount = 0;
};

// Reads the text and applies the ROM order, the disk order (name, SHA1 in
// lower case, merge name), signatures, the stable name sort
// and the parent descriptions.
RefListing readReferenceListing(std::string_view text);

// Bit-by-bit CRC-32 (reflected, polynomial 0xEDB88320) of a byte string.
uint32_t referenceCrc32(std::string_view bytes);

#endif  // ROMDELTA_FUZZ_REFERENCE_READER_H_
