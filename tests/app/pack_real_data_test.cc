// Real packs of listings through the built program: the emulator project's
// DAT folder of two releases as ZIPs, and MAME's software lists of two
// releases as folders (unpacked once by this test) and as their tar.xz
// files. Every run exits 0; the "Listings" section is the one this test
// makes from its own pairing of the file lists (the software lists by
// file name, which is each list's name; the DAT folder by path below its
// top folder) and from runs on each pair alone, which also give the
// parts: every part equals the log of that pair's own run. The lists MAME
// renamed between the releases are known here and pair as renamed. The ZIPs run
// in every mode; the software lists, 600 pairs and more, in one mode
// (the verbose one) as folders, whose summary log the tar.xz files must
// give too (the names aside); the sanitizer build checks the folders'
// parts on a sample only and leaves the tar.xz files out.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/pack_run_checks.h"
#include "archive_maker.h"
#include "test_support.h"

namespace {

using namespace pack_checks;

TEST(PackRealData, EmulatorDatFolderAsZips) {
  const std::string packs = dataDir("packs");
  if (packs.empty()) GTEST_SKIP() << "no shared data folder";
  const std::string oldZip = packs + "/emulator-dats-2022-12-31.zip";
  const std::string newZip = packs + "/emulator-dats-2024-01-10.zip";
  const Side o = sideOf(oldZip, archiveFiles(oldZip), false);
  const Side n = sideOf(newZip, archiveFiles(newZip), false);
  ASSERT_EQ(o.keys.size(), 23u);
  ASSERT_EQ(n.keys.size(), 23u);
  ScopedTempDir dir;
  const std::vector<std::vector<std::string>> modes =
      underAddressSanitizer() ? std::vector<std::vector<std::string>>{{"-v"}}
                              : std::vector<std::vector<std::string>>{{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.empty() ? "summary" : mode[0]);
    checkPackRun(o, n, mode, dir.path, 1);
  }
}

class PackSoftwareLists : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    mame_ = dataDir("mame");
    if (mame_.empty()) return;
    dir_ = new ScopedTempDir;
    for (const char* release : {"0.228", "0.251"}) {
      const std::string tarXz = mame_ + "/hash-" + release + ".tar.xz";
      // Unpacked once with libarchive's reader into dir/hash-RELEASE/.
      archive* a = archive_read_new();
      archive_read_support_filter_all(a);
      archive_read_support_format_all(a);
      ASSERT_EQ(archive_read_open_filename(a, tarXz.c_str(), 1 << 16), ARCHIVE_OK);
      archive_entry* e;
      std::vector<char> block(1 << 16);
      while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        if (archive_entry_filetype(e) != AE_IFREG) continue;
        const std::filesystem::path to = std::filesystem::path(dir_->path) / archive_entry_pathname(e);
        std::filesystem::create_directories(to.parent_path());
        std::string content;
        la_ssize_t got;
        while ((got = archive_read_data(a, block.data(), block.size())) > 0) content.append(block.data(), got);
        writeFile(to.string(), content);
      }
      archive_read_free(a);
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string mame_;
  static ScopedTempDir* dir_;
};

// The lists MAME renamed between the two releases, their softwares kept:
// each pairs as one listing renamed.
const Renames kSoftwareListRenames = {
    {"apple2gs", "apple2gs_flop_misc"},
    {"fmtowns_flop", "fmtowns_flop_misc"},
    {"lantutor", "lantrans"},
    {"leapfrog_turboextreme_cart", "turboextreme_cart"},
    {"leapfrog_turbotwistbrainquest_cart", "ttwist_brainquest_cart"},
    {"vtech_innotv_innotabmax_cart", "vtech_innotv_cart"},
};

std::string PackSoftwareLists::mame_;
ScopedTempDir* PackSoftwareLists::dir_ = nullptr;

TEST_F(PackSoftwareLists, AsFolders) {
  if (!dir_) GTEST_SKIP() << "no shared data folder";
  const std::string o = dir_->path + "/hash-0.228", n = dir_->path + "/hash-0.251";
  const Side os = sideOf(o, folderFiles(o), true);
  Side ns = sideOf(n, folderFiles(n), true);
  ASSERT_EQ(os.keys.size(), 625u);
  ASSERT_EQ(ns.keys.size(), 686u);
  // Names below the folder as the program gives them: the folder as given, "/", the file.
  ScopedTempDir cwd;
  checkPackRun(os, ns, {"-v"}, cwd.path, underAddressSanitizer() ? 40 : 1, kSoftwareListRenames);
}

// The tar.xz files give the folders' log, the names aside: the same
// pairing, moved games and parts (which the folders' run checks against
// runs alone).
TEST_F(PackSoftwareLists, AsTarXzFilesGiveTheFoldersLog) {
  if (!dir_) GTEST_SKIP() << "no shared data folder";
  if (underAddressSanitizer()) GTEST_SKIP() << "the folders' run stands for it in the sanitizer build";
  const std::string o = mame_ + "/hash-0.228.tar.xz", n = mame_ + "/hash-0.251.tar.xz";
  ScopedTempDir cwd;
  RunResult folders = runRomdelta({dir_->path + "/hash-0.228", dir_->path + "/hash-0.251"}, cwd.path);
  ASSERT_EQ(folders.status, 0) << folders.out;
  std::string expected = readText(cwd.path + "/romdelta.log");
  for (const char* release : {"0.228", "0.251"}) {
    const std::string from = dir_->path + "/hash-" + release + "/";
    const std::string to = mame_ + "/hash-" + release + ".tar.xz/hash-" + release + "/";
    for (size_t at = 0; (at = expected.find(from, at)) != std::string::npos; at += to.size())
      expected.replace(at, from.size(), to);
  }
  RunResult r = runRomdelta({o, n}, cwd.path);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, kBanner + "Comparing 625 listings of " + o + " with 686 listings of " + n +
                       "...\n\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(cwd.path + "/romdelta.log"), expected);
  // And the test's own pairing of the archives' file lists.
  const Side os = sideOf(o, archiveFiles(o), true);
  const Side ns = sideOf(n, archiveFiles(n), true);
  EXPECT_EQ(os.keys.size(), 625u);
  EXPECT_EQ(ns.keys.size(), 686u);
  for (const auto& [key, inner] : os.keys) {
    if (!ns.keys.count(key) && !kSoftwareListRenames.count(key)) {
      EXPECT_NE(expected.find("< " + key + " (" + o + "/" + inner + ")\n"), std::string::npos) << key;
    }
  }
  std::set<std::string> renamedTo;
  for (const auto& [from, to] : kSoftwareListRenames) renamedTo.insert(to);
  for (const auto& [key, inner] : ns.keys) {
    if (!os.keys.count(key) && !renamedTo.count(key)) {
      EXPECT_NE(expected.find("> " + key + " (" + n + "/" + inner + ")\n"), std::string::npos) << key;
    }
  }
}

}  // namespace
