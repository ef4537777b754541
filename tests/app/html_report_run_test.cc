// The web page (--html) from the built program: on standard output with
// the console on standard error, never over a listing of a pack, and a
// pack's page with one part per changed listing that its table leads to.
// What the page shows is checked in a real browser
// (tests/tools/check_html_report.py); its bad uses of the command line and
// its failures to be written beside the other outputs, in
// output_options_test.cc, memory_exhaustion_test.cc and
// cut_short_output_test.cc.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

std::string example(const char* name) { return readFile(sourcePath(std::string("examples/") + name)); }

const std::string kLoaded =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";

TEST(HtmlReportRun, APageOnStandardOutputAndTheConsoleOnStandardError) {
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", example("old.dat"));
  writeFile(dir.path + "/new.dat", example("new.dat"));
  const RunResult r = runRomdelta({"-v", "--html", "-", "old.dat", "new.dat"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kBanner + kLoaded + "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(r.out.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
  const std::string end = "</script>\n</body>\n</html>\n";
  ASSERT_GT(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
  EXPECT_NE(r.out.find("<title>Romdelta report: old.dat \xE2\x86\x92 new.dat</title>"), std::string::npos);
  EXPECT_EQ(readText(dir.path + "/romdelta.log"), readFile(sourcePath("tests/app/expected/verbose.log")));
}

// Two folders: "arcade.dat" changed, "same.dat" unchanged, "gone.dat"
// removed.
struct PackDirs {
  ScopedTempDir dir;
  PackDirs() {
    std::filesystem::create_directories(dir.path + "/old");
    std::filesystem::create_directories(dir.path + "/new");
    writeFile(dir.path + "/old/arcade.dat", example("old.dat"));
    writeFile(dir.path + "/new/arcade.dat", example("new.dat"));
    writeFile(dir.path + "/old/same.dat", example("new.dat"));
    writeFile(dir.path + "/new/same.dat", example("new.dat"));
    writeFile(dir.path + "/old/gone.dat", example("old.dat"));
  }
};

TEST(HtmlReportRun, APacksPageHoldsAPartPerChangedListingItsTableLeadsTo) {
  PackDirs p;
  const RunResult r = runRomdelta({"--html", "page.html", "old", "new"}, p.dir.path);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string page = readFile(p.dir.path + "/page.html");
  EXPECT_NE(page.find("<tr><td><a href=\"#p1\">arcade.dat</a></td><td>old/arcade.dat</td><td>new/arcade.dat</td>"
                      "<td>changed</td><td>key</td><td class=\"r\">1</td><td class=\"r\">4</td>"
                      "<td class=\"r\">1</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>gone.dat</td><td>old/gone.dat</td><td></td><td>removed</td><td></td>"
                      "<td class=\"r\"></td><td class=\"r\"></td><td class=\"r\"></td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<section class=\"p\" id=\"p1\"><h2>arcade.dat</h2>\n"), std::string::npos);
  EXPECT_NE(page.find("<section class=\"s\" id=\"p1-1\"><details open><summary><h3>Game removals"),
            std::string::npos);
  EXPECT_EQ(page.find("id=\"p2\""), std::string::npos);
}

TEST(HtmlReportRun, APageNeverGoesOverAListingOfAPack) {
  PackDirs p;
  const RunResult r = runRomdelta({"--html", "old/same.dat", "old", "new"}, p.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + "Comparing 3 listings of old with 2 listings of new...\n"
                             "Error opening old/same.dat for writing\n");
  EXPECT_EQ(readFile(p.dir.path + "/old/same.dat"), example("new.dat"));
  EXPECT_NE(readText(p.dir.path + "/romdelta.log"), "");
}

}  // namespace
