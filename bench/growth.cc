// romdelta_growth: whether the work grows in proportion to the input, for
// every shape of growth_shapes.h. bench/run.sh --growth runs it.
//
// Each shape's listings are written at its two sizes into DIR; one run of a
// size loads both files (initDat, loadDat, as the program loads them),
// pairs their games and writes the report in every mode (summary and -v,
// without and with each set type). The time of a size is the best of up to
// five runs (fewer once a run takes a second or more: the clock's noise is
// small then), the runs of the two sizes taking turns so that a load from
// elsewhere on the machine falls on both alike. When the ratio passes its
// bound, up to two more rounds are taken and the best times kept: a busy
// machine can slow one round's larger runs more than its smaller.
//
// The bound of a shape whose larger size is k times the smaller is k^1.5,
// halfway between linear work (k) and work growing with the square (k^2) on
// a logarithmic scale: 8 for four times the input (linear 4, square 16),
// 64 for sixteen times (linear 16, square 256). A larger run under 20 ms is
// shown but not judged: below that the clock says more about the machine.
// Prints one line per shape, then the shapes that grew too fast; the exit
// status is 0 when none did, 1 when one did, 2 when a listing could not be
// written or loaded.
//
//   romdelta_growth DIR
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/run_comparison.h"
#include "compare/compare.h"
#include "growth_shapes.h"
#include "listing/listing.h"

namespace {

constexpr double kNotJudgedBelow = 0.020;

bool writeText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

struct SizedPair {
  std::string oldPath, newPath;
  size_t bytes = 0;
};

bool writePair(const GrowthShape& shape, size_t size, const std::string& dir, const char* tag,
               SizedPair& pair) {
  const GrowthListings l = shape.make(size);
  pair.oldPath = dir + "/" + shape.name + "-" + tag + "-old";
  pair.newPath = dir + "/" + shape.name + "-" + tag + "-new";
  pair.bytes = l.oldText.size() + l.newText.size();
  return writeText(pair.oldPath, l.oldText) && writeText(pair.newPath, l.newText);
}

// Loads, pairs and writes every report mode once; the seconds it took, or
// a negative value when a listing could not be loaded.
double secondsOfOneRun(const SizedPair& pair, const std::string& reportPath) {
  const auto start = std::chrono::steady_clock::now();
  Dat oldDat, newDat;
  HeldLines held;
  holdLines(held);
  if (initDat(oldDat, pair.oldPath) != 0 || loadDat(oldDat, &held) != 0 ||
      initDat(newDat, pair.newPath) != 0 || loadDat(newDat, &held) != 0)
    return -1;
  Changes changes;
  matchGames(oldDat, newDat, changes);
  FILE* report = std::fopen(reportPath.c_str(), "w");
  if (!report) return -1;
  for (SetType setType : {SET_NONE, SET_MERGED, SET_SPLIT, SET_NONMERGED, SET_NONMERGED_BIOS_APART,
                          SET_FULL_NONMERGED}) {
    SetTypeResult sets;
    buildSetTypeResult(setType, oldDat, newDat, changes, sets);
    for (bool verbose : {false, true}) writeReport(report, sets, verbose, oldDat, changes);
  }
  std::fclose(report);
  freeDat(newDat);
  freeDat(oldDat);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Times {
  double small = 1e9, large = 1e9;
};

// One round: up to five runs of each size, taking turns; lowers `best` to
// the round's best times. False when a run failed.
bool timeRound(const SizedPair& small, const SizedPair& large, const std::string& reportPath,
               Times& best) {
  Times round;
  for (int attempt = 0; attempt < 5; ++attempt) {
    bool ran = false;
    for (auto [pair, slot] : {std::pair{&small, &round.small}, std::pair{&large, &round.large}}) {
      if (attempt > 0 && *slot >= 1.0) continue;
      const double seconds = secondsOfOneRun(*pair, reportPath);
      if (seconds < 0) return false;
      *slot = std::min(*slot, seconds);
      ran = true;
    }
    if (!ran) break;
  }
  best.small = std::min(best.small, round.small);
  best.large = std::min(best.large, round.large);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: romdelta_growth DIR\n");
    return 2;
  }
  // Every large block comes from fresh pages, as in the program's one run:
  // left to itself the allocator raises this threshold after the first
  // run's blocks are freed (up to 32 MiB), and the later runs of a small
  // size then reuse pages the larger sizes never can.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const std::string dir = argv[1];
  const std::string reportPath = dir + "/report.log";
  std::printf("%-28s %8s %6s %10s %10s %10s %7s %6s\n", "shape", "size", "times", "bytes",
              "small ms", "large ms", "ratio", "bound");
  std::string tooFast;
  for (size_t s = 0; s < kGrowthShapeCount; ++s) {
    const GrowthShape& shape = kGrowthShapes[s];
    SizedPair small, large;
    if (!writePair(shape, shape.size, dir, "small", small) ||
        !writePair(shape, shape.size * shape.factor, dir, "large", large)) {
      std::fprintf(stderr, "%s: the listings could not be written in %s\n", shape.name, dir.c_str());
      return 2;
    }
    const double bound = std::pow(static_cast<double>(shape.factor), 1.5);
    Times best;
    for (int round = 0; round == 0 || (round < 3 && best.large >= kNotJudgedBelow &&
                                       best.large > bound * best.small);
         ++round) {
      if (!timeRound(small, large, reportPath, best)) {
        std::fprintf(stderr, "%s: a listing could not be loaded\n", shape.name);
        return 2;
      }
    }
    const double ratio = best.large / best.small;
    const char* verdict = "ok";
    if (best.large < kNotJudgedBelow) {
      verdict = "not judged (under 20 ms)";
    } else if (ratio > bound) {
      verdict = "TOO FAST";
      tooFast += tooFast.empty() ? "" : ", ";
      tooFast += shape.name;
    }
    std::printf("%-28s %8zu %6zu %10zu %10.1f %10.1f %7.2f %6.0f  %s\n", shape.name, shape.size,
                shape.factor, small.bytes, best.small * 1e3, best.large * 1e3, ratio, bound, verdict);
    std::fflush(stdout);
  }
  std::remove(reportPath.c_str());
  if (!tooFast.empty()) {
    std::printf("grew faster than their bound: %s\n", tooFast.c_str());
    return 1;
  }
  std::printf("every shape grew within its bound\n");
  return 0;
}
