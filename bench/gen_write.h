// Writers of a generated release: MAME's listinfo text, its -listxml XML
// and a RomCenter DAT. All write the games of the release in file order, removed games
// left out, and the same values: the readers of the three formats build
// the same games and ROMs from the files.
#ifndef ROMDELTA_BENCH_GEN_WRITE_H_
#define ROMDELTA_BENCH_GEN_WRITE_H_

#include <cstdio>

#include "gen_model.h"

// Both return 0, or 1 when writing failed.
int writeListinfo(FILE* out, const GenRelease& release);
int writeListinfoPlain(FILE* out, const GenRelease& release);
int writeXml(FILE* out, const GenRelease& release, const char* build);
int writeRomCenter(FILE* out, const GenRelease& release);

// The SHA-1 text of a ROM: 40 hexadecimal digits derived from its CRC and
// salt (the generator models dumps, it does not hash data).
void formatSha1(char out[41], const GenRom& rom);

// "good", "imperfect", "preliminary".
extern const char* const kStatusWords[];

#endif  // ROMDELTA_BENCH_GEN_WRITE_H_
