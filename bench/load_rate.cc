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
// Loads repeated in one process reuse the memory the load before freed,
// as the allocator keeps it, while a run loads each listing once, into
// memory the kernel hands out page by page. With --fresh (POSIX only) each
// load is made in a child process of its own, forked before any load, so
// that every load meets memory as a run's load does; the child sends its
// time back through a pipe, and no warm-up round is needed.
//
//   romdelta_load_rate [--fresh] ROUNDS FILE...
#include <algorithm>
#include <chrono>
#include <cstdint>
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

bool load(const char* path, bool fresh, LoadTime& out) {
#ifdef ROMDELTA_LOAD_RATE_FORK
  if (fresh) return loadInChild(path, out);
#else
  (void)fresh;
#endif
  return loadOnce(path, out);
}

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
  const int rounds = std::max(5, std::atoi(argv[first]));
  const int files = argc - first - 1;
  char** paths = argv + first + 1;
  std::vector<std::uintmax_t> bytes(files);
  for (int f = 0; f < files; ++f) {
    std::error_code failed;
    bytes[f] = std::filesystem::file_size(paths[f], failed);
    if (failed) return 1;
  }
  // Round 0 warms up (not with --fresh); every later round loads every
  // file once, in turn.
  std::vector<std::vector<double>> times(files);
  std::vector<long long> games(files), roms(files);
  for (int r = fresh ? 1 : 0; r <= rounds; ++r) {
    for (int f = 0; f < files; ++f) {
      LoadTime t;
      if (!load(paths[f], fresh, t)) return 1;
      games[f] = t.games;
      roms[f] = t.roms;
      if (r > 0) times[f].push_back(t.seconds);
    }
  }
  for (int f = 0; f < files; ++f) {
    std::sort(times[f].begin(), times[f].end());
    const double median = times[f][times[f].size() / 2];
    std::printf("%s\t%lld bytes\t%lld games\t%lld ROMs\t%.2f ms\t%.0f MB/s\n", paths[f],
                static_cast<long long>(bytes[f]), games[f], roms[f], median * 1e3,
                static_cast<double>(bytes[f]) / median / 1e6);
  }
  return 0;
}
