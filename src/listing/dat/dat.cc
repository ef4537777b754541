// Releasing a Dat: every table is swapped with an empty one, so that its
// memory is returned rather than kept as capacity, and the listing's bytes
// (buffer, mapping or decoded values) are let go. The file name stays, so
// that a message printed after a failed load can still name the file.
#include "listing/dat/dat.h"

int freeDat(Dat& dat) {
  std::vector<const Disk*>().swap(dat.diskIndex);
  std::vector<std::string_view>().swap(dat.deviceRefNames);
  std::vector<uint32_t>().swap(dat.deviceRefs);
  std::vector<Disk>().swap(dat.disks);
  std::vector<RomIndexEntry>().swap(dat.romIndex);
  std::vector<Rom>().swap(dat.roms);
  std::vector<SignatureEntry>().swap(dat.signatureIndex);
  std::vector<Game>().swap(dat.games);
  dat.text.reset();
  dat.textSize = 0;
  dat.mapping.reset();
  dat.unpacked.reset();
  std::vector<std::unique_ptr<char[]>>().swap(dat.valueBlocks);
  dat.begun.reset();
  return 0;
}
