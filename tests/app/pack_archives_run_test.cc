// Pack runs on folders that hold archives of several files, as DAT
// projects publish them: each archive is read like a folder (its listings
// join the pack, keyed by the archive's path without its extension and
// the member's path; its other files passed over and counted), nothing of
// what it holds is printed, an archive that holds one listing keeps the
// key it had, an archive that cannot be read is reported with its read
// error while the rest of the pack goes on (status 1), and a
// decompression bomb ends its listing with the message it gets alone.
// Logs derived by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "child_process.h"
#include "test_support.h"

namespace {

void writePack(const std::string& root, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    const std::filesystem::path path = std::filesystem::path(root) / e.name;
    std::filesystem::create_directories(path.parent_path());
    writeFile(path.string(), e.content);
  }
}

const std::string kBeta = "game (\n\tname b\n\trom ( name b.bin size 1 crc 22222222 )\n)\n";
const std::string kOnly = "game (\n\tname o\n\trom ( name o.bin size 1 crc 33333333 )\n)\n";
const std::string kSbi = std::string("SBI\0\x01\x02\x03", 7);

// Two releases of a folder: a dated archive of two listings and a README,
// an archive of subchannel files (no listings) and an archive of one
// listing beside a text file.
void writeReleases(const std::string& dir) {
  const std::string oldText = readFile(sourcePath("examples/old.dat"));
  const std::string newText = readFile(sourcePath("examples/new.dat"));
  writePack(dir + "/a", {{"Sys (20230305).zip",
                          pack(Packing::kZip, {{"Alpha (20230305).dat", oldText}, {"Beta.dat", kBeta},
                                               {"readme.txt", "read me\n"}})},
                         {"SBI.zip", pack(Packing::kZip, {{"g1.sbi", kSbi}, {"g2.sbi", kSbi}})},
                         {"one.7z", pack(Packing::kSevenZip, {{"only.dat", kOnly}, {"notes.txt", "n\n"}})}});
  writePack(dir + "/b", {{"Sys (20230318).tar.gz",
                          pack(Packing::kTarGz, {{"Alpha (20230318).dat", newText}, {"Beta.dat", kBeta},
                                                 {"readme.txt", "read me\n"}})},
                         {"SBI.zip", pack(Packing::kZip, {{"g1.sbi", kSbi}, {"g2.sbi", kSbi}, {"g3.sbi", kSbi}})},
                         {"one.7z", pack(Packing::kSevenZip, {{"only.dat", kOnly}, {"notes.txt", "n\n"}})}});
}

TEST(PackArchives, ArchivesInAFolderAreReadLikeFolders) {
  ScopedTempDir dir;
  writeReleases(dir.path);
  writeFile(dir.path + "/romdelta.log", "an earlier report\n");
  RunResult r = runRomdelta({"a", "b"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kBanner + "Comparing 3 listings of a with 3 listings of b...\n"
                             "\nReport has been written to romdelta.log\n");
  const std::string summary = readFile(sourcePath("tests/app/expected/summary.log"));
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "Sys/Alpha.dat: a/Sys (20230305).zip/Alpha (20230305).dat -> "
            "b/Sys (20230318).tar.gz/Alpha (20230318).dat\n"
            "2 listings unchanged\n"
            "9 files passed over\n\n"
            "==== Sys/Alpha.dat ====\n" + summary);
  // A member listing is named as a run on it alone names it.
  r = runRomdelta({"a/Sys (20230305).zip/Alpha (20230305).dat", "b/Sys (20230318).tar.gz/Alpha (20230318).dat"},
                  dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readText(dir.path + "/romdelta.log"), summary);
}

// An archive inside an archive of the folder is not opened: its bytes are
// no listing, so it is passed over, whatever it holds (here a copy of
// the archive around it, and an archive of a listing).
TEST(PackArchives, AnArchiveInsideAnArchiveIsNotOpened) {
  ScopedTempDir dir;
  const std::string inner = pack(Packing::kZip, {{"only.dat", kOnly}, {"b.dat", kBeta}});
  const std::string outer = pack(Packing::kZip, {{"b.dat", kBeta}, {"inner.zip", inner}, {"i.7z", packOne(Packing::kSevenZip, "o.dat", kOnly)}});
  writePack(dir.path + "/a", {{"set.zip", pack(Packing::kZip, {{"b.dat", kBeta}, {"set.zip", outer}, {"x.dat", kOnly}})}});
  writePack(dir.path + "/b", {{"set.zip", pack(Packing::kZip, {{"b.dat", kBeta}, {"set.zip", outer}, {"x.dat", kOnly}})}});
  RunResult r = runRomdelta({"a", "b"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 2 listings of a with 2 listings of b...\n\nNo differences found\n");
  // With a change, the passed-over count shows in the Listings section.
  const std::string y = "game (\n\tname y\n\trom ( name y.bin size 1 crc 44444444 )\n)\n";
  writePack(dir.path + "/b", {{"set.zip", pack(Packing::kZip, {{"b.dat", kBeta}, {"set.zip", outer}, {"y.dat", y}})}});
  r = runRomdelta({"a", "b"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "< x.dat (a/set.zip/x.dat)\n"  // "set/", the top folder of every key, left out
            "> y.dat (b/set.zip/y.dat)\n"
            "1 listings unchanged\n"
            "2 files passed over\n\n");
}

// A ZIP of two listings whose first member's compressed data is damaged:
// its files can be listed but not read.
std::string damagedZip() {
  std::string listing;
  for (int i = 0; i < 3000; ++i)
    listing += "game (\n\tname g" + std::to_string(i) + "\n\trom ( name a size 1 crc " +
               std::to_string(10000000 + i) + " )\n)\n";
  std::string zip = pack(Packing::kZip, {{"big.dat", listing}, {"small.dat", kBeta}});
  const size_t data = 30 + std::string("big.dat").size() + 200;  // inside the first member's data
  zip[data] = static_cast<char>(zip[data] ^ 0x55);
  return zip;
}

TEST(PackArchives, AnArchiveThatCannotBeReadIsReportedAndTheRestGoesOn) {
  ScopedTempDir dir;
  const std::string oldText = readFile(sourcePath("examples/old.dat"));
  const std::string newText = readFile(sourcePath("examples/new.dat"));
  writePack(dir.path + "/a", {{"x.dat", oldText}, {"y.zip", pack(Packing::kZip, {{"m.dat", kBeta}, {"n.txt", "n"}})}});
  writePack(dir.path + "/b", {{"x.dat", newText}, {"y.zip", damagedZip()}});
  RunResult r = runRomdelta({"a", "b"}, dir.path);
  EXPECT_EQ(r.status, 1);
  const std::string head = kBanner + "Error reading b/y.zip: ";
  ASSERT_TRUE(r.out.starts_with(head)) << r.out;
  const std::string reason = r.out.substr(head.size(), r.out.find('\n', head.size()) - head.size());
  EXPECT_TRUE(reason == "damaged data" || reason == "bad CRC") << reason;
  EXPECT_EQ(r.out.substr(head.size() + reason.size()),
            "\nComparing 2 listings of a with 1 listings of b...\n\nReport has been written to romdelta.log\n");
  const std::string summary = readFile(sourcePath("tests/app/expected/summary.log"));
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "< y.zip (a/y.zip/m.dat)\n"
            "x.dat: a/x.dat -> b/x.dat\n"
            "0 listings unchanged\n"
            "1 files passed over\n\n"
            "==== x.dat ====\n" + summary);
  // A folder whose only archive cannot be read holds no listing: its read
  // error is its message.
  std::filesystem::remove(dir.path + "/b/x.dat");
  r = runRomdelta({"a", "b"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.starts_with(head + reason + "\n")) << r.out;
  EXPECT_EQ(r.out.find("Comparing"), std::string::npos) << r.out;
}

// A decompression bomb that starts as a listing, compressed alone or as a
// member of an archive of two files in the folder: under an address space
// of 1 GiB each ends with the message it gets alone, and the rest of the
// pack is compared.
TEST(PackArchives, ADecompressionBombEndsItsListingAlone) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "no address-space limit can be set for a child on this platform";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit this test sets";
#else
  ScopedTempDir dir;
  const std::string oldText = readFile(sourcePath("examples/old.dat"));
  const std::string newText = readFile(sourcePath("examples/new.dat"));
  const std::string zeros(size_t{64} << 20, '\0');
  std::string gz = packOne(Packing::kGz, "z", "game (\n\tname z\n");
  const std::string gzZeros = packOne(Packing::kGz, "z", zeros);
  for (int i = 0; i < 64; ++i) gz += gzZeros;  // 4 GiB of zeros after a listing's start
  std::string big = "game (\n\tname z\n";
  for (int i = 0; i < 10; ++i) big += zeros;  // 640 MiB, past the half GiB
  const std::string zip = pack(Packing::kZip, {{"a.dat", kBeta}, {"z.dat", big}}, "zip:compression-level=1");
  big.clear();
  big.shrink_to_fit();
  writePack(dir.path + "/a", {{"x.dat", oldText}, {"bomb.dat.gz", kOnly}, {"bomb.zip", kOnly}});
  writePack(dir.path + "/b", {{"x.dat", newText}, {"bomb.dat.gz", gz}, {"bomb.zip", zip}});
  RunResult r = runRomdeltaLimited({"a", "b"}, dir.path, size_t{1} << 30);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + "Failed to allocate memory for dat\n"
                             "Comparing 3 listings of a with 2 listings of b...\n"
                             "Loading b/bomb.dat.gz...\nFailed to allocate memory for dat\n"
                             "\nReport has been written to romdelta.log\n");
  const std::string summary = readFile(sourcePath("tests/app/expected/summary.log"));
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "< bomb.zip (a/bomb.zip)\n"
            "x.dat: a/x.dat -> b/x.dat\n"
            "0 listings unchanged\n"
            "0 files passed over\n"
            "bomb.dat.gz: not compared, b/bomb.dat.gz could not be loaded\n\n"
            "==== x.dat ====\n" + summary);
#endif
}

}  // namespace
