// The one assertion of the fuzz targets: a failed check prints where and
// what, then aborts, which libFuzzer records as a crash and the replay test
// as a failure. It is active in every build type.
#ifndef ROMDELTA_FUZZ_FUZZ_CHECK_H_
#define ROMDELTA_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                        \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

#endif  // ROMDELTA_FUZZ_FUZZ_CHECK_H_
