// Loading listings from files: initDat's test open, loadDat's console line
// with the counts reduced for "neogeo" games (the stored counts are not),
// and the failures, each one line on standard output and result 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "fault_files.h"
#include "listing/dat_text.h"
#include "system/system.h"
#include "test_support.h"

namespace {

struct Console {
  int result;
  std::string out;
};

Console initDatOn(Dat& dat, const std::string& path) {
  testing::internal::CaptureStdout();
  int result = initDat(dat, path);
  return {result, testing::internal::GetCapturedStdout()};
}

Console loadDatOn(Dat& dat) {
  testing::internal::CaptureStdout();
  int result = loadDat(dat);
  return {result, testing::internal::GetCapturedStdout()};
}

TEST(InitDat, OpensForATestOnly) {
  ScopedTempDir dir;
  const std::string good = dir.path + "/good.dat";
  writeFile(good, "name a\n)\n");
  struct Case {
    std::string path;
    int result;
    std::string out;
  };
  const Case cases[] = {
      {good, 0, ""},
      {dir.path + "/missing.dat", 1, "Error opening " + dir.path + "/missing.dat\n"},
      {dir.path, 1, "Error opening " + dir.path + "\n"},
      {dir.path + "/", 1, "Error opening " + dir.path + "/\n"},
      {"", 1, "Error opening \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Dat dat;
    Console console = initDatOn(dat, c.path);
    EXPECT_EQ(console.result, c.result);
    EXPECT_EQ(console.out, c.out);
    EXPECT_EQ(dat.fileName, c.path);
    EXPECT_TRUE(dat.games.empty() && dat.roms.empty() && !dat.text);
  }
}

TEST(LoadDat, ReadErrorIsAFailure) {
  // A directory opens for reading but cannot be read; where it does not
  // open (Windows), the reads of a listing are refused through the
  // system's read seam instead.
  ScopedTempDir dir;
  Dat dat;
  dat.fileName = dir.path;
  if (kNoOpenDirectory) {
    dat.fileName = dir.path + "/listing.dat";
    writeFile(dat.fileName, "game (\n\tname a\n)\n");
    refusals.readsFailAt = 0;
  }
  Console console = loadDatOn(dat);
  refusals = Refusals();
  EXPECT_EQ(console.result, 1);
  EXPECT_EQ(console.out, "Loading " + dat.fileName + "...\nError reading " + dat.fileName + "\n");
  EXPECT_EQ(freeDat(dat), 0);
}

TEST(LoadDat, FileGoneAfterInitDat) {
  ScopedTempDir dir;
  const std::string path = dir.path + "/gone.dat";
  writeFile(path, "name a\n)\n");
  Dat dat;
  ASSERT_EQ(initDatOn(dat, path).result, 0);
  std::filesystem::remove(path);
  Console console = loadDatOn(dat);
  EXPECT_EQ(console.result, 1);
  EXPECT_EQ(console.out, "Error opening " + path + "\n");
  EXPECT_EQ(freeDat(dat), 0);
}

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(LoadDat, CountsLineLeavesNeogeoOut) {
  const std::string game2 =  // one game of two ROMs, repeated under one name
      "game (\n\tname g\n\trom ( name a size 1 crc 1 )\n\trom ( name b size 1 crc 2 )\n)\n";
  const std::string neogeo3 =
      "game (\n\tname neogeo\n\trom ( name x crc 7 )\n\trom ( name y crc 8 )\n"
      "\trom ( name z crc 9 )\n)\n";
  struct Case {
    const char* what;
    std::string text;
    std::string counts;  // the console line behind "Loading <path>...", empty for no listing
    int64_t games, roms;  // stored in the Dat
  };
  const Case cases[] = {
      {"empty file: no listing", "", "", 0, 0},
      {"a header block alone", "clrmamepro ( name x )\n", " 0 games (0 ROMs)\n", 0, 0},
      {"two games", "name a\nrom ( crc 1 )\n)\nname b\nrom ( crc 2 )\nrom ( crc 3 )\n)\n",
       " 2 games (3 ROMs)\n", 2, 3},
      {"no closing line: no game, no listing", "name a\nrom ( crc 1 )\nrom ( crc 2 )\n", "", 0, 2},
      {"neogeo of 3 ROMs and 10 games of 20", neogeo3 + repeat(game2, 10),
       " 10 games (20 ROMs)\n", 11, 23},
      {"only neogeo, no ROMs", "name neogeo\n)\n", " 0 games (-3 ROMs)\n", 1, 0},
      {"three ROMs whatever neogeo holds",
       "name neogeo\n" + repeat("rom ( crc 1 )\n", 5) + ")\nname a\nrom ( crc 2 )\n)\n",
       " 1 games (3 ROMs)\n", 2, 6},
      {"each neogeo game counts", neogeo3 + neogeo3, " 0 games (0 ROMs)\n", 2, 6},
      {"exactly neogeo", "name Neogeo\n)\nname neogeo2\n)\nname \"neogeo \"\n)\n",
       " 3 games (0 ROMs)\n", 3, 0},
      {"an open neogeo block is no game, so no listing", "name neogeo\nrom ( crc 1 )\n", "", 0, 1},
      {"the name at the closing line counts", "name neogeo\nname a\n)\nname b\nname neogeo\n)\n",
       " 1 games (-3 ROMs)\n", 2, 0},
  };
  ScopedTempDir dir;
  const std::string path = dir.path + "/list.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path, c.text);
    Dat dat;
    ASSERT_EQ(initDatOn(dat, path).result, 0);
    Console console = loadDatOn(dat);
    if (c.counts.empty()) {
      EXPECT_EQ(console.result, 1);
      EXPECT_EQ(console.out, "Loading " + path + "...\nError reading " + path + ": not a listing\n");
      EXPECT_TRUE(dat.games.empty() && dat.roms.empty());
      Dat parsed;
      parseListing(parsed, c.text);  // what the reader makes of the text all the same
      EXPECT_EQ(parsed.gameCount, c.games);
      EXPECT_EQ(parsed.romCount, c.roms);
      freeDat(parsed);
      continue;
    }
    EXPECT_EQ(console.result, 0);
    EXPECT_EQ(console.out, "Loading " + path + "..." + c.counts);
    EXPECT_EQ(dat.gameCount, c.games);
    EXPECT_EQ(dat.romCount, c.roms);
    EXPECT_EQ(showDat(dat), parsedText(c.text));
    EXPECT_EQ(freeDat(dat), 0);
  }
}

TEST(LoadDat, ReadsEveryByteAsWritten) {
  // NUL, CR and high bytes come through the file unchanged.
  const char bytes[] = "name a\0junk\r\n)\r\nname \xe9\r\rb\nrom ( crc \"x y\" )\n)\n";
  const std::string text(bytes, sizeof bytes - 1);
  ScopedTempDir dir;
  const std::string path = dir.path + "/bytes.dat";
  writeFile(path, text);
  Dat dat;
  ASSERT_EQ(initDatOn(dat, path).result, 0);
  Console console = loadDatOn(dat);
  EXPECT_EQ(console.result, 0);
  EXPECT_EQ(console.out, "Loading " + path + "... 2 games (1 ROMs)\n");
  EXPECT_EQ(showDat(dat),
            "2 games 1 roms\n"
            "a||a||0+0\n"
            "\\xe9\\r\\rb||\\xe9\\r\\rb||0+1\n"
            "  x y|||\n");
}

TEST(LoadDat, ReadsAStreamOfUnknownSize) {
  // Through a FIFO the size is not known beforehand, so the buffer has to
  // grow; 3000 games of about 90 bytes make it grow several times. Where
  // there are no FIFOs (Windows), a named pipe.
  std::string text;
  for (int i = 0; i < 3000; ++i)
    text += "game (\n\tname g" + std::to_string(i) +
            "\n\trom ( name a size 1 crc 1 )\n\trom ( name b size 1 crc 2 )\n)\n";
  ScopedTempDir dir;
  std::unique_ptr<FedPipe> pipe;
  std::thread writer;
  std::string path = dir.path + "/stream.dat";
  if (kNoFifo) {
    pipe = std::make_unique<FedPipe>(text);
    ASSERT_TRUE(pipe->ok());
    path = pipe->path();
  } else {
    ASSERT_TRUE(makeFifo(path));
    writer = std::thread([&] { writeFile(path, text); });
  }
  Dat dat;
  dat.fileName = path;
  Console console = loadDatOn(dat);
  if (writer.joinable()) writer.join();
  EXPECT_EQ(console.result, 0);
  EXPECT_EQ(console.out, "Loading " + path + "... 3000 games (6000 ROMs)\n");
  EXPECT_EQ(showDat(dat), parsedText(text));
}

}  // namespace
