// Listing names with characters outside any one legacy code page (a Latin
// letter with a diaeresis, the euro sign, Japanese) open and appear in the
// console as given: the program takes its arguments and opens its files as
// UTF-8 on every platform (on Windows through the UTF-8 code page of its
// manifest, which the test program has too, to write the files).
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

TEST(FileNames, AnyCharacterOpensAndShowsAsGiven) {
  ScopedTempDir scratch;
  const std::string oldName = "old-\xc3\xa4.dat";                       // old-ä.dat
  const std::string newName = "new-\xe2\x82\xac\xe6\x97\xa5\xe6\x9c\xac.dat";  // new-€日本.dat
  writeFile(scratch.path + "/" + oldName, readFile(sourcePath("examples/old.dat")));
  writeFile(scratch.path + "/" + newName, readFile(sourcePath("examples/new.dat")));
  RunResult r = runRomdelta({oldName, newName}, scratch.path);
  EXPECT_EQ(r.out, kBanner + "Loading " + oldName + "... 6 games (9 ROMs)\nLoading " + newName +
                       "... 6 games (10 ROMs)\n\nReport has been written to romdelta.log\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fileExists(scratch.path + "/romdelta.log"));
}

}  // namespace
