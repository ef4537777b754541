// romdelta_load_rate: how fast listings are read, alone, without the
// comparison and the report: each file given is loaded (initDat, loadDat:
// the front door, the reader and the indexing, as a run loads it) `rounds`
// times one after another, and the median time per file is printed with
// the file's bytes per second, games and ROMs. bench/run.sh --softlist
// holds software lists and arcade XML of the same size against each other
// with it.
//
// Loads repeated in one process reuse the memory the load before freed,
// as the allocator keeps it, while a run loads each listing once, into
// memory the kernel hands out page by page. With --fresh (POSIX only) each
// load is made in a child process of its own, forked before any load, so
// that every load meets memory as a run's load does; the child sends its
// time back through a pipe.
//
//   romdelta_load_rate [--fresh] ROUNDS FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/wait.h>
#include <unistd.h>
#define ROMDELTA_LOAD_RATE_FORK 1
#endif

#include "listing/listing.h"
#include "system/system.h"

namespace {

struct LoadTime {
  double seconds = 0;
  long long games = 0;
  long long roms = 0;
};

// One load of the file; false when it fails.
bool loadOnce(const char* path, LoadTime& out) {
  Dat dat;
  HeldLines held;
  holdLines(held);
  const auto start = std::chrono::steady_clock::now();
  if (initDat(dat, path) != 0 || loadDat(dat, &held) != 0) return false;
  const auto end = std::chrono::steady_clock::now();
  out.seconds = std::chrono::duration<double>(end - start).count();
  out.games = dat.gameCount;
  out.roms = dat.romCount;
  freeDat(dat);
  return true;
}

#ifdef ROMDELTA_LOAD_RATE_FORK
// The same in a child process, forked now.
bool loadInChild(const char* path, LoadTime& out) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(ends[0]);
    LoadTime t;
    const bool loaded = loadOnce(path, t);
    const bool sent = loaded && write(ends[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
    _exit(sent ? 0 : 1);
  }
  close(ends[1]);
  const bool got = read(ends[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool fresh = false;
  if (argc > 1 && std::strcmp(argv[1], "--fresh") == 0) {
    fresh = true;
    ++first;
  }
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: romdelta_load_rate [--fresh] ROUNDS FILE...\n");
    return 2;
  }
#ifndef ROMDELTA_LOAD_RATE_FORK
  if (fresh) {
    std::fprintf(stderr, "romdelta_load_rate: --fresh needs fork\n");
    return 2;
  }
#endif
  const int rounds = std::max(1, std::atoi(argv[first]));
  for (int f = first + 1; f < argc; ++f) {
    std::error_code failed;
    const auto bytes = std::filesystem::file_size(argv[f], failed);
    if (failed) return 1;
    std::vector<double> times;
    LoadTime t;
    // Repeated loads: a first one, not counted, before the rounds.
    for (int r = fresh ? 1 : 0; r <= rounds; ++r) {
#ifdef ROMDELTA_LOAD_RATE_FORK
      const bool loaded = fresh ? loadInChild(argv[f], t) : loadOnce(argv[f], t);
#else
      const bool loaded = loadOnce(argv[f], t);
#endif
      if (!loaded) return 1;
      if (r > 0) times.push_back(t.seconds);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%s\t%lld bytes\t%lld games\t%lld ROMs\t%.2f ms\t%.0f MB/s\n", argv[f],
                static_cast<long long>(bytes), t.games, t.roms, median * 1e3,
                static_cast<double>(bytes) / median / 1e6);
  }
  return 0;
}
