// romdelta_load_rate: how fast listings are read, alone, without the
// comparison and the report: each file given is loaded (initDat, loadDat:
// the front door, the reader and the indexing, as a run loads it) `rounds`
// times one after another, and the median time per file is printed with
// the file's bytes per second, games and ROMs. bench/run.sh --softlist
// holds software lists and arcade XML of the same size against each other
// with it.
//
//   romdelta_load_rate ROUNDS FILE...
#include <algorithm>
#include <chrono>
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
  const int rounds = std::max(1, std::atoi(argv[1]));
  for (int f = 2; f < argc; ++f) {
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(argv[f], failed);
    if (failed) return 1;
    std::vector<double> times;
    long long games = 0, roms = 0;
    for (int r = 0; r <= rounds; ++r) {
      Dat dat;
      HeldLines held;
      holdLines(held);
      const auto start = std::chrono::steady_clock::now();
      if (initDat(dat, argv[f]) != 0 || loadDat(dat, &held) != 0) return 1;
      const auto end = std::chrono::steady_clock::now();
      games = dat.gameCount;
      roms = dat.romCount;
      freeDat(dat);
      if (r > 0) times.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%s\t%lld bytes\t%lld games\t%lld ROMs\t%.2f ms\t%.0f MB/s\n", argv[f],
                static_cast<long long>(bytes), games, roms, median * 1e3,
                static_cast<double>(bytes) / median / 1e6);
  }
  return 0;
}
