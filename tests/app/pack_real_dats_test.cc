// The DAT folders of No-Intro and Redump, two releases as published
// (unpacked once by this test), as two folder packs in every mode: every
// run exits 0; the Listings section is the one this test makes from its
// own pairing of the file lists (a DAT's key is its path with the date
// group of its file name left out, and Redump's game count before it),
// with the three systems No-Intro renamed between the releases paired as
// renamed listings; the files of Redump's SBI archives are passed over,
// and every changed pair's part equals the log of a run on that pair
// alone. The sanitizer build runs one mode on a sample of the pairs.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/pack_run_checks.h"
#include "test_support.h"

namespace {

using namespace pack_checks;

const char* const kReleases[] = {"2023-03-05", "2023-03-18"};

// The test's key of a DAT: its path inside the pack without the date at
// the end of its file name (No-Intro's "(20230204-033216)", Redump's
// "(894) (2023-02-27 16-08-28)" or "(7) (2010-09-13)"). Two groups of a
// word and digits in these names are versions as well: "(J64)" and
// "(DC42)".
std::string datKey(const std::string& inner) {
  static const std::regex kDate(R"( \(\d{8}-\d{6}\)\.dat$| \(\d+\) \(\d{4}-\d{2}-\d{2}( \d{2}-\d{2}-\d{2})?\)\.dat$)");
  std::string key = std::regex_replace(inner, kDate, ".dat");
  for (const char* version : {" (J64).dat", " (DC42).dat"}) {
    const std::string v(version);
    if (key.size() > v.size() && key.compare(key.size() - v.size(), v.size(), v) == 0)
      key = key.substr(0, key.size() - v.size()) + ".dat";
  }
  return key;
}

Side datSide(const std::string& path) {
  Side side;
  side.path = path;
  for (const std::string& f : folderFiles(path)) {
    if (f.size() > 4 && f.substr(f.size() - 4) == ".zip") {
      side.passedOver += static_cast<long long>(archiveFiles(path + "/" + f).size());  // SBI files
      continue;
    }
    if (f.size() > 4 && f.substr(f.size() - 4) == ".dat")
      side.keys[datKey(f)] = f;
    else
      ++side.passedOver;
  }
  return side;
}

const std::string kNoIntro = "No-Intro/No-Intro/";

std::string noIntroKey(const std::string& system) { return kNoIntro + system + "/" + system + ".dat"; }

class PackRealDats : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string dats = dataDir("dats");
    if (dats.empty()) return;
    dir_ = new ScopedTempDir;
    for (const char* release : kReleases)
      unpackTree(dats + "/dats-" + release + ".tar.xz", dir_->path);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static ScopedTempDir* dir_;
};

ScopedTempDir* PackRealDats::dir_ = nullptr;

TEST_F(PackRealDats, TwoReleasesAsFoldersInEveryMode) {
  if (!dir_) GTEST_SKIP() << "no shared data folder";
  const std::string o = dir_->path + "/dats-2023-03-05", n = dir_->path + "/dats-2023-03-18";
  const Side os = datSide(o), ns = datSide(n);
  ASSERT_EQ(os.keys.size(), 265u);
  ASSERT_EQ(ns.keys.size(), 264u);
  EXPECT_GT(os.passedOver, 1000);  // the SBI files
  const Renames renames = {
      {noIntroKey("NEC - PC Engine - TurboGrafx 16"), noIntroKey("NEC - PC Engine - TurboGrafx-16")},
      {noIntroKey("SNK - Neo Geo Pocket"), noIntroKey("SNK - NeoGeo Pocket")},
      {noIntroKey("SNK - Neo Geo Pocket Color"), noIntroKey("SNK - NeoGeo Pocket Color")},
  };
  ScopedTempDir cwd;
  const std::vector<std::vector<std::string>> modes =
      underAddressSanitizer() ? std::vector<std::vector<std::string>>{{"-v"}}
                              : std::vector<std::vector<std::string>>{{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.empty() ? "summary" : mode[0]);
    checkPackRun(os, ns, mode, cwd.path, underAddressSanitizer() ? 10 : 1, renames);
  }
  // Nothing of what an archive holds is on the console.
  RunResult r = runRomdelta({o, n}, cwd.path);
  EXPECT_EQ(r.out, kBanner + "Comparing 265 listings of " + o + " with 264 listings of " + n +
                       "...\n\nReport has been written to romdelta.log\n");
}

}  // namespace
