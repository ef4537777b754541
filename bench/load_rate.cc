// romdelta_load_rate: how fast listings are read, alone, without the
// comparison and the report: the files given are loaded (initDat, loadDat:
// the front door, the reader and the indexing, as a run loads it) in
// `rounds` rounds (at least five) after a warm-up round, each round
// loading every file once in turn, so that the files alternate and see the
// same machine; the median time per file is printed with the file's bytes
// per second, games and ROMs. bench/run.sh --softlist
// holds software lists and arcade XML of the same size against each other
// with it.
//
//   romdelta_load_rate ROUNDS FILE...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "system/system.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: romdelta_load_rate ROUNDS FILE...\n");
    return 2;
  }
  const int rounds = std::max(5, std::atoi(argv[1]));
  const int files = argc - 2;
  std::vector<std::uintmax_t> bytes(files);
  for (int f = 0; f < files; ++f) {
    std::error_code failed;
    bytes[f] = std::filesystem::file_size(argv[f + 2], failed);
    if (failed) return 1;
  }
  // Round 0 warms up; every later round loads every file once, in turn.
  std::vector<std::vector<double>> times(files);
  std::vector<long long> games(files), roms(files);
  for (int r = 0; r <= rounds; ++r) {
    for (int f = 0; f < files; ++f) {
      Dat dat;
      HeldLines held;
      holdLines(held);
      const auto start = std::chrono::steady_clock::now();
      if (initDat(dat, argv[f + 2]) != 0 || loadDat(dat, &held) != 0) return 1;
      const auto end = std::chrono::steady_clock::now();
      games[f] = dat.gameCount;
      roms[f] = dat.romCount;
      freeDat(dat);
      if (r > 0) times[f].push_back(std::chrono::duration<double>(end - start).count());
    }
  }
  for (int f = 0; f < files; ++f) {
    std::sort(times[f].begin(), times[f].end());
    const double median = times[f][times[f].size() / 2];
    std::printf("%s\t%lld bytes\t%lld games\t%lld ROMs\t%.2f ms\t%.0f MB/s\n", argv[f + 2],
                static_cast<long long>(bytes[f]), games[f], roms[f], median * 1e3,
                static_cast<double>(bytes[f]) / median / 1e6);
  }
  return 0;
}
