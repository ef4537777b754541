// How many bytes one decompressed listing may take.
//
// The size an archive or a compressed stream claims for its content is
// never trusted: a small file may expand to many gigabytes (a
// decompression bomb). The reader holds at most this many bytes of a
// listing and fails with the out-of-memory message beyond. Two listings
// are held at once, so each may take half of what the process can hold:
// the machine's physical memory, and no more than the address space the
// process is allowed (RLIMIT_AS), whichever is less. Memory beyond the
// physical would be handed out by the system and then paged or killed
// for; the limit makes that an orderly failure instead.
#ifndef ROMDELTA_INPUT_MEMORY_BOUND_H_
#define ROMDELTA_INPUT_MEMORY_BOUND_H_

#include <cstddef>

size_t listingMemoryBound();

#endif  // ROMDELTA_INPUT_MEMORY_BOUND_H_
