// The generator's random numbers: SplitMix64, which is fully defined by its
// integer arithmetic, so one seed gives the same listings on every platform
// and compiler (no floating point, no library distributions).
#ifndef ROMDELTA_BENCH_GEN_RANDOM_H_
#define ROMDELTA_BENCH_GEN_RANDOM_H_

#include <cstddef>
#include <cstdint>

struct Random {
  uint64_t state;
};

inline uint64_t nextRandom(Random& r) {
  uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A number in [0, n), n > 0.
inline uint32_t below(Random& r, uint32_t n) {
  return static_cast<uint32_t>(((nextRandom(r) >> 32) * n) >> 32);
}

// A number in [lo, hi].
inline uint32_t between(Random& r, uint32_t lo, uint32_t hi) { return lo + below(r, hi - lo + 1); }

// True with a probability of perMillion / 1,000,000.
inline bool chance(Random& r, uint32_t perMillion) { return below(r, 1000000) < perMillion; }

// One element of a fixed array.
template <typename T, size_t N>
const T& pick(Random& r, const T (&items)[N]) {
  return items[below(r, static_cast<uint32_t>(N))];
}

// A generator of its own for one part of the output, derived from a seed
// and a stream number, so that one part can be regenerated without
// disturbing the others.
inline Random forkRandom(uint64_t seed, uint64_t stream) {
  Random r{seed ^ (stream * 0xD1B54A32D192ED03ull)};
  nextRandom(r);
  return r;
}

#endif  // ROMDELTA_BENCH_GEN_RANDOM_H_
