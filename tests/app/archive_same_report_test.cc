// Real and generated listing pairs given packed: each listing as zip, 7z,
// gz, xz, bz2, zst and tar.gz, made here with libarchive's writer, gives
// the romdelta.log of the same pair given as plain files byte for byte, and
// the same console lines but for the file names, in every mode.
//
// The pairs: the three real pairs of the shared data folder, in both of
// their formats (listinfo and XML), and a generated pair of 1500 games.
// The two full MAME listings (about 260 MB of XML each) are compared in the
// verbose mode only, as the xz files they come as and, in the optimised
// build, as zip; the sanitizer build, many times slower, leaves out the
// zip. Missing data skips its pair with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

const std::vector<std::string> kModes[] = {{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};

struct Kind {
  Packing packing;
  const char* suffix;
};

const Kind kKinds[] = {
    {Packing::kZip, ".zip"}, {Packing::kSevenZip, ".7z"}, {Packing::kGz, ".gz"},    {Packing::kXz, ".xz"},
    {Packing::kBz2, ".bz2"}, {Packing::kZst, ".zst"},     {Packing::kTarGz, ".tar.gz"},
};

std::vector<std::string> withFiles(std::vector<std::string> args, const std::string& oldPath,
                                   const std::string& newPath) {
  args.push_back(oldPath);
  args.push_back(newPath);
  return args;
}

std::string modeName(const std::vector<std::string>& mode) { return mode.empty() ? "summary" : mode[0]; }

// The console text with the "Loading" line of `from` naming `to` instead.
std::string renamed(std::string out, const std::string& from, const std::string& to) {
  const std::string line = "Loading " + from + "...";
  const size_t at = out.find(line);
  if (at != std::string::npos) out.replace(at, line.size(), "Loading " + to + "...");
  return out;
}

// Runs the plain pair oldName/newName in dir in each mode, then each
// packed pair (oldName + suffix, newName + suffix, already in dir), and
// expects the same log and console lines.
void expectSameReports(const std::string& dir, const std::string& oldName, const std::string& newName,
                       const std::vector<std::string>& suffixes,
                       const std::vector<std::vector<std::string>>& modes) {
  for (const std::vector<std::string>& mode : modes) {
    SCOPED_TRACE(modeName(mode));
    const RunResult plain = runRomdelta(withFiles(mode, oldName, newName), dir);
    ASSERT_EQ(plain.status, 0) << plain.out;
    ASSERT_NE(plain.out.find("Report has been written to romdelta.log"), std::string::npos) << plain.out;
    const std::string log = readFile(dir + "/romdelta.log");
    for (const std::string& suffix : suffixes) {
      SCOPED_TRACE(suffix);
      std::remove((dir + "/romdelta.log").c_str());
      const RunResult packed = runRomdelta(withFiles(mode, oldName + suffix, newName + suffix), dir);
      EXPECT_EQ(packed.status, 0);
      EXPECT_EQ(packed.out, renamed(renamed(plain.out, oldName, oldName + suffix), newName, newName + suffix));
      EXPECT_EQ(packed.err, "");
      EXPECT_TRUE(readFile(dir + "/romdelta.log") == log) << "the logs differ";
    }
  }
}

// Writes `name` in dir packed in every kind, under name + suffix.
std::vector<std::string> packEveryKind(const std::string& dir, const std::string& name) {
  const std::string text = readFile(dir + "/" + name);
  std::vector<std::string> suffixes;
  for (const Kind& k : kKinds) {
    writeFile(dir + "/" + name + k.suffix, packOne(k.packing, name, text));
    suffixes.push_back(k.suffix);
  }
  return suffixes;
}

void decompress(const std::string& from, const std::string& to) {
  const std::string command = "xz -dc '" + from + "' > '" + to + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const std::vector<std::vector<std::string>> kEveryMode(std::begin(kModes), std::end(kModes));

TEST(ArchiveSameReport, RealPairsInEveryKindAndMode) {
  const std::string shared = sharedDataDir();
  if (shared.empty()) GTEST_SKIP() << "no shared data folder beside the checkout (../shared/data/real)";
  for (const char* folder : {"neogeo-consec-2022-05", "neogeo-year-2020-2021", "msx1-consec-2021-11"}) {
    for (const char* format : {"dat", "xml"}) {
      SCOPED_TRACE(std::string(folder) + " " + format);
      ScopedTempDir dir;
      const std::string oldName = std::string("old.") + format, newName = std::string("new.") + format;
      decompress(shared + "/" + folder + "/" + oldName + ".xz", dir.path + "/" + oldName);
      decompress(shared + "/" + folder + "/" + newName + ".xz", dir.path + "/" + newName);
      ASSERT_FALSE(HasFailure());
      packEveryKind(dir.path, oldName);
      expectSameReports(dir.path, oldName, newName, packEveryKind(dir.path, newName), kEveryMode);
    }
  }
}

#ifdef ROMDELTA_GEN_EXE
TEST(ArchiveSameReport, GeneratedPairInEveryKindAndMode) {
  ScopedTempDir dir;
  const std::string command = std::string(ROMDELTA_GEN_EXE) + " --games 1500 --seed 7 --out-old '" + dir.path +
                              "/old.dat' --out-new '" + dir.path + "/new.dat' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  packEveryKind(dir.path, "old.dat");
  expectSameReports(dir.path, "old.dat", "new.dat", packEveryKind(dir.path, "new.dat"), kEveryMode);
}
#endif

TEST(ArchiveSameReport, MamePairAsXzAndZip) {
  const std::string folder = sourcePath("../shared/data/mame");
  const std::string oldXz = folder + "/mame-0.228.xml.xz", newXz = folder + "/mame-0.251.xml.xz";
  if (!fileExists(oldXz) || !fileExists(newXz))
    GTEST_SKIP() << "no MAME listings beside the checkout (../shared/data/mame)";
  ScopedTempDir dir;
  decompress(oldXz, dir.path + "/old.xml");
  decompress(newXz, dir.path + "/new.xml");
  ASSERT_FALSE(HasFailure());
  // The xz files as they come; a zip made here.
  std::vector<std::string> suffixes = {".xz"};
  ASSERT_EQ(symlink(oldXz.c_str(), (dir.path + "/old.xml.xz").c_str()), 0);
  ASSERT_EQ(symlink(newXz.c_str(), (dir.path + "/new.xml.xz").c_str()), 0);
#if !defined(__SANITIZE_ADDRESS__)
  for (const char* name : {"old.xml", "new.xml"})
    writeFile(dir.path + "/" + name + ".zip", packOne(Packing::kZip, name, readFile(dir.path + "/" + name)));
  suffixes.push_back(".zip");
#endif
  expectSameReports(dir.path, "old.xml", "new.xml", suffixes, {{"-v"}});
}

}  // namespace
