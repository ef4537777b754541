// Real listing pairs (the shared data folder beside the checkout), run
// through the built program in every mode: each run ends with status 0 and
// both counts lines right, and each listing compared with itself finds no
// differences and leaves an empty log.
//
// The counts are those of the data's own table, checked against the
// decompressed listings with grep while this test was written: closing
// lines and ROM statements, less one game and three ROMs for the one
// "neogeo" set of each Neo Geo listing. The MSX listings hold ROM names in
// double quotes, the Neo Geo ones games of over 40 ROMs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct Listing {
  const char* file;  // in the pair's folder, xz-compressed
  int games;         // as the counts line shows them
  int roms;
};

struct Pair {
  const char* folder;
  Listing oldListing;
  Listing newListing;
};

// Names the pair in test output.
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.folder; }

const Pair kPairs[] = {
    {"neogeo-consec-2022-05", {"old.dat.xz", 450, 22513}, {"new.dat.xz", 450, 22513}},
    {"neogeo-year-2020-2021", {"old.dat.xz", 384, 19149}, {"new.dat.xz", 425, 21276}},
    {"msx1-consec-2021-11", {"old.dat.xz", 1450, 5820}, {"new.dat.xz", 1464, 5872}},
};

const std::vector<std::string> kModes[] = {{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};

std::string countsLine(const std::string& path, const Listing& listing) {
  return "Loading " + path + "... " + std::to_string(listing.games) + " games (" +
         std::to_string(listing.roms) + " ROMs)\n";
}

// Decompresses folder/file into dir and returns the listing's path.
std::string unpack(const std::string& folder, const char* file, const std::string& dir) {
  std::string out = dir + "/" + std::string(file).substr(0, std::string(file).size() - 3);
  std::string command = "xz -dc '" + folder + "/" + file + "' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

std::string modeName(const std::vector<std::string>& mode) {
  return mode.empty() ? "summary" : mode[0];
}

class RealData : public testing::TestWithParam<Pair> {};

TEST_P(RealData, EveryModeAndEachListingWithItself) {
  const std::string shared = sharedDataDir();
  if (shared.empty()) GTEST_SKIP() << "no shared data folder beside the checkout (../shared/data/real)";
  {
    const Pair& pair = GetParam();
    ScopedTempDir dir;
    const std::string folder = shared + "/" + pair.folder;
    const std::string oldPath = unpack(folder, pair.oldListing.file, dir.path);
    const std::string newPath = unpack(folder, pair.newListing.file, dir.path);
    const std::string oldCounts = countsLine(oldPath, pair.oldListing);
    const std::string newCounts = countsLine(newPath, pair.newListing);
    for (const std::vector<std::string>& mode : kModes) {
      SCOPED_TRACE(modeName(mode));
      std::vector<std::string> args = mode;
      args.push_back(oldPath);
      args.push_back(newPath);
      RunResult run = runRomdelta(args, dir.path);
      EXPECT_EQ(run.status, 0);
      EXPECT_NE(run.out.find(oldCounts + newCounts + "\nReport has been written to romdelta.log\n"),
                std::string::npos)
          << run.out;
      EXPECT_EQ(run.err, "");

      for (const std::string* same : {&oldPath, &newPath}) {
        SCOPED_TRACE(*same + " with itself");
        const std::string& counts = same == &oldPath ? oldCounts : newCounts;
        args = mode;
        args.push_back(*same);
        args.push_back(*same);
        run = runRomdelta(args, dir.path);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(counts + counts + "\nNo differences found\n"), std::string::npos)
            << run.out;
        EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, RealData, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<Pair>& info) {
                           std::string name = info.param.folder;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
