// The bash completion the Debian package installs
// (scripts/romdelta.bash-completion): the options while they may come,
// file names after them and after an option that takes one. Each case
// sources the file in bash, sets the words being completed and prints
// what the completion offers, one per line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

// What the completion offers for these words, the last one being
// completed, in a folder holding "a.dat" and "b.xml" only.
std::string offered(const std::string& words) {
  ScopedTempDir dir;
  std::filesystem::create_directory(dir.path + "/files");
  writeFile(dir.path + "/files/a.dat", "");
  writeFile(dir.path + "/files/b.xml", "");
  const std::string command = "cd files && source '" + sourcePath("scripts/romdelta.bash-completion") +
                              "' && COMP_WORDS=(" + words +
                              ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _romdelta && "
                              "for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done | LC_ALL=C sort";
  const RunResult r = runShell(command, dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

TEST(BashCompletion, OffersOptionsThenFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "bash completion is for the Debian package";
#endif
  EXPECT_EQ(offered("romdelta --ver"), "--verbose\n--version\n");
  EXPECT_EQ(offered("romdelta -v --non"), "--non-merged\n");
  EXPECT_EQ(offered("romdelta -"),
            "--\n--collection\n--collection-only\n--disks\n--dry-run\n--full-non-merged\n--help\n--html\n--json\n"
            "--log\n--merged\n--non-merged\n--rename-in\n--separate-bios\n--split\n--update\n--verbose\n"
            "--version\n-c\n-d\n-f\n-h\n-j\n-m\n-n\n-o\n-r\n-s\n-u\n-v\n");
  EXPECT_EQ(offered("romdelta -c ''"), "a.dat\nb.xml\n");
  EXPECT_EQ(offered("romdelta --collection roms --collection-"), "--collection-only\n");
  EXPECT_EQ(offered("romdelta -r ''"), "a.dat\nb.xml\n");
  EXPECT_EQ(offered("romdelta -r roms --dr"), "--dry-run\n");
  EXPECT_EQ(offered("romdelta ''"), "a.dat\nb.xml\n");
  EXPECT_EQ(offered("romdelta -m a"), "a.dat\n");
  EXPECT_EQ(offered("romdelta -o ''"), "a.dat\nb.xml\n");
  EXPECT_EQ(offered("romdelta --log = b"), "b.xml\n");
  EXPECT_EQ(offered("romdelta --html ''"), "a.dat\nb.xml\n");
  EXPECT_EQ(offered("romdelta --html r.html -"), offered("romdelta -"));
  EXPECT_EQ(offered("romdelta -u a.dat -"),
            "--\n--collection\n--collection-only\n--disks\n--dry-run\n--full-non-merged\n--help\n--html\n--json\n"
            "--log\n--merged\n--non-merged\n--rename-in\n--separate-bios\n--split\n--update\n--verbose\n"
            "--version\n-c\n-d\n-f\n-h\n-j\n-m\n-n\n-o\n-r\n-s\n-u\n-v\n");
  EXPECT_EQ(offered("romdelta -n --sep"), "--separate-bios\n");
  // After a name, or "--", only names.
  EXPECT_EQ(offered("romdelta a.dat -"), "");
  EXPECT_EQ(offered("romdelta -- -"), "");
}

}  // namespace
