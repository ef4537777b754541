// RomCenter DATs through the whole program.
//
// The hand-made pair (tests/app/expected/romcenter: old.dat and new.dat in
// listinfo, old.xml and new.xml in datafile XML, old_rc.dat and new_rc.dat
// as RomCenter DATs in UTF-8 with upper-case CRCs and SHA1s) gives in every
// mode, with -d, -u and -j, the console lines, log, update datafile and
// JSON report of its listinfo form: as XML, as the RomCenter DAT in UTF-8,
// in Windows-1252 (separator 0xAC; the test writes it from the UTF-8 one,
// and its descriptions hold a euro sign, a trade mark sign and an em dash,
// the code page's own bytes 80, 99 and 97), with U+FFFD separators and
// saved as UTF-16, and a RomCenter DAT beside XML. A broken DAT stops the
// run with its line and leaves the earlier log alone; an empty [GAMES]
// section and a line of megabytes load. Two folders of RomCenter DATs are packs, their listings
// paired by key and by the [DAT] or [CREDITS] header name, and so are two
// ZIPs of them; a compressed DAT and one in a ZIP load as the plain file.
// The real pairs, written as RomCenter DATs by this test from their XML (in
// the XML's order), give their XML form's reports in every mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

const char* const kModes[] = {"", "-v", "-m", "-s", "-n"};

std::string fixture(const std::string& name) {
  return readFile(sourcePath("tests/app/expected/romcenter/" + name));
}

// A code point of UTF-8 text at `at`, which moves past it.
uint32_t nextCodePoint(const std::string& text, size_t& at) {
  const unsigned char c = static_cast<unsigned char>(text[at++]);
  if (c < 0x80) return c;
  const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  uint32_t cp = c & (0x3F >> more);
  for (int i = 0; i < more && at < text.size(); ++i) cp = cp << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  return cp;
}

// UTF-8 text in Windows-1252; false when a character has no byte there.
bool toWindows1252(const std::string& utf8, std::string& out) {
  static const std::map<uint32_t, char> kOwn = {
      {0x20AC, '\x80'}, {0x201A, '\x82'}, {0x0192, '\x83'}, {0x201E, '\x84'}, {0x2026, '\x85'},
      {0x2020, '\x86'}, {0x2021, '\x87'}, {0x02C6, '\x88'}, {0x2030, '\x89'}, {0x0160, '\x8A'},
      {0x2039, '\x8B'}, {0x0152, '\x8C'}, {0x017D, '\x8E'}, {0x2018, '\x91'}, {0x2019, '\x92'},
      {0x201C, '\x93'}, {0x201D, '\x94'}, {0x2022, '\x95'}, {0x2013, '\x96'}, {0x2014, '\x97'},
      {0x02DC, '\x98'}, {0x2122, '\x99'}, {0x0161, '\x9A'}, {0x203A, '\x9B'}, {0x0153, '\x9C'},
      {0x017E, '\x9E'}, {0x0178, '\x9F'}};
  out.clear();
  for (size_t at = 0; at < utf8.size();) {
    const uint32_t cp = nextCodePoint(utf8, at);
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const auto own = kOwn.find(cp);
    if (own == kOwn.end()) return false;
    out.push_back(own->second);
  }
  return true;
}

// UTF-8 text as UTF-16, little-endian, after its byte-order mark.
std::string toUtf16(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  auto unit = [&](uint32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  for (size_t at = 0; at < utf8.size();) {
    const uint32_t cp = nextCodePoint(utf8, at);
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct Outputs {
  std::string console, log, update, json;
};

// Runs the mode with -d, -u and -j on old.dat and new.dat in dir.
Outputs runMode(const std::string& dir, const std::string& mode) {
  std::vector<std::string> args;
  if (!mode.empty()) args.push_back(mode);
  for (const char* a : {"-d", "-u", "update.dat", "-j", "report.json", "old.dat", "new.dat"}) args.push_back(a);
  RunResult r = runRomdelta(args, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.err, "");
  return {r.out, readFile(dir + "/romdelta.log"), readFile(dir + "/update.dat"), readFile(dir + "/report.json")};
}

// Every mode on the pair (old, new) against the same on (refOld, refNew).
void expectSameOutputs(const std::string& refOld, const std::string& refNew, const std::string& oldText,
                       const std::string& newText) {
  ScopedTempDir ref, other;
  writeFile(ref.path + "/old.dat", refOld);
  writeFile(ref.path + "/new.dat", refNew);
  writeFile(other.path + "/old.dat", oldText);
  writeFile(other.path + "/new.dat", newText);
  for (const char* mode : kModes) {
    SCOPED_TRACE(std::string("mode '") + mode + "'");
    const Outputs expected = runMode(ref.path, mode);
    const Outputs got = runMode(other.path, mode);
    EXPECT_EQ(got.console, expected.console);
    EXPECT_TRUE(got.log == expected.log) << "the logs differ:\n" << got.log << "\nagainst\n" << expected.log;
    EXPECT_TRUE(got.update == expected.update) << "the update datafiles differ";
    EXPECT_TRUE(got.json == expected.json) << "the JSON reports differ";
  }
}

TEST(RomCenterRun, HandMadePairGivesTheListinfoAndXmlReports) {
  const std::string oldDat = fixture("old.dat"), newDat = fixture("new.dat");
  const std::string oldRc = fixture("old_rc.dat"), newRc = fixture("new_rc.dat");
  std::string oldWin, newWin;
  ASSERT_TRUE(toWindows1252(oldRc, oldWin));
  ASSERT_TRUE(toWindows1252(newRc, newWin));
  ASSERT_NE(oldWin.find("\xAC" "cafe\xAC" "Caf\xE9 \x80 Deluxe\x99 Edition \x97"), std::string::npos);
  const std::string fffd = "\xEF\xBF\xBD";
  {
    SCOPED_TRACE("the hand-made pair shows changes in every section");
    ScopedTempDir dir;
    writeFile(dir.path + "/old.dat", oldDat);
    writeFile(dir.path + "/new.dat", newDat);
    const Outputs o = runMode(dir.path, "-v");
    EXPECT_EQ(o.console, kBanner +
                             "Loading old.dat... 9 games (14 ROMs)\n"
                             "Loading new.dat... 9 games (13 ROMs)\n"
                             "\nReport has been written to romdelta.log\n");
    for (const char* part : {"Game removals", "set reorganisation", "additional ROMs", "Game additions", "CHD changes"})
      EXPECT_NE(o.log.find(part), std::string::npos) << part;
  }
  struct Form {
    const char* what;
    std::string oldText, newText;
  };
  const Form forms[] = {
      {"datafile XML", fixture("old.xml"), fixture("new.xml")},
      {"RomCenter, UTF-8", oldRc, newRc},
      {"RomCenter, Windows-1252", oldWin, newWin},
      {"RomCenter, U+FFFD separators", replaceAll(oldRc, "\xC2\xAC", fffd), replaceAll(newRc, "\xC2\xAC", fffd)},
      {"RomCenter in Windows-1252 beside XML", oldWin, fixture("new.xml")},
      {"RomCenter saved as UTF-16", toUtf16(oldRc), toUtf16(newRc)},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.what);
    expectSameOutputs(oldDat, newDat, form.oldText, form.newText);
  }
}

struct BrokenCase {
  const char* what;
  std::string content;
  std::string stdoutAfterBanner;
};

const std::string kGameLine = "\xAC" "g\xAC\xAC" "g\xAC" "G\xAC" "r\xAC" "1\xAC" "1\xAC\xAC\xAC\r\n";

TEST(RomCenterRun, BrokenDatsStopWithTheirLine) {
  const BrokenCase cases[] = {
      {"cut short in a game line", "[DAT]\r\nversion=2.50\r\n[GAMES]\r\n" + kGameLine + kGameLine.substr(0, 7),
       "Loading old.dat...\nError reading old.dat: line 5: wrong number of fields (9 expected)\n"},
      {"a line without the separator", "[GAMES]\r\n" + kGameLine + "g;G;r\r\n",
       "Loading old.dat...\nError reading old.dat: line 3: no field separator at the start of the line\n"},
      {"a NUL byte", "[GAMES]\r\n" + kGameLine + std::string("\xACg\0", 3) + "\r\n",
       "Loading old.dat...\nError reading old.dat: line 3: NUL byte\n"},
      {"cut short in the header", "[CREDITS]\r\nauthor=me\r\n[DA",
       "Loading old.dat...\nError reading old.dat: line 3: no [GAMES] section\n"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    writeFile(dir.path + "/old.dat", c.content);
    writeFile(dir.path + "/new.dat", "[GAMES]\r\n" + kGameLine);
    writeFile(dir.path + "/romdelta.log", "an earlier report\n");
    RunResult r = runRomdelta({"old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(r.out, kBanner + c.stdoutAfterBanner);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "an earlier report\n");
  }
}

TEST(RomCenterRun, EmptyGamesSectionAndLongLinesLoad) {
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", "[CREDITS]\r\nauthor=me\r\n[GAMES]\r\n");
  const std::string longName(3 << 20, 'n');
  writeFile(dir.path + "/new.dat", "[GAMES]\r\n\xAC\xAC\xAC" + longName + "\xAC" "Long\xAC" "r\xAC" "1\xAC" "1\xAC\xAC\xAC\r\n");
  RunResult r = runRomdelta({"old.dat", "new.dat"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Loading old.dat... 0 games (0 ROMs)\nLoading new.dat... 1 games (1 ROMs)\n"
                             "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "------------------------------- Game additions --------------------------------\n\n"
            "> Long [name: " + longName + "]\n\n");
}

// A RomCenter DAT of one game, with its header.
std::string romCenterDat(const std::string& header, const std::string& game, const std::string& crc) {
  return header + "[GAMES]\r\n\xAC" + game + "\xAC\xAC" + game + "\xAC" + game + " game\xAC" + game + ".bin\xAC" + crc +
         "\xAC" "16\xAC\xAC\xAC\r\n";
}

// The two packs: file name and content.
using PackFiles = std::vector<std::pair<std::string, std::string>>;

PackFiles oldPackFiles() {
  return {{"Arcade (2020).dat", romCenterDat("[DAT]\r\nname=Arcade\r\n", "a", "0000000A")},
          {"Old Name.dat", romCenterDat("[CREDITS]\r\nname=Pinball\r\n[DAT]\r\nversion=2.50\r\n", "p", "0000000C")},
          {"settings.ini", "[General]\r\nname=Pinball\r\n"}};
}

PackFiles newPackFiles() {
  return {{"Arcade (2021).dat", romCenterDat("[DAT]\r\nname=Arcade\r\n", "a", "0000000B")},
          {"New Name.dat", romCenterDat("[CREDITS]\r\ndescription=x\r\n[DAT]\r\nname=Pinball\r\n", "p2", "0000000C")},
          {"readme.txt", "RomCenter DATs.\n"}};
}

// The log's Listings section for the packs named o and n.
std::string listingsOf(const std::string& o, const std::string& n) {
  return "---------------------------------- Listings -----------------------------------\n\n"
         "Arcade.dat: " + o + "/Arcade (2020).dat -> " + n + "/Arcade (2021).dat\n"
         "New Name.dat: " + o + "/Old Name.dat -> " + n + "/New Name.dat\n"
         "0 listings unchanged\n"
         "2 files passed over\n\n";
}

TEST(RomCenterRun, FoldersOfRomCenterDatsArePacks) {
  ScopedTempDir dir;
  for (const auto& [side, files] : {std::pair<std::string, PackFiles>{"old", oldPackFiles()}, {"new", newPackFiles()}}) {
    std::filesystem::create_directories(dir.path + "/" + side);
    for (const auto& [name, content] : files) writeFile(dir.path + "/" + side + "/" + name, content);
  }
  RunResult r = runRomdelta({"old", "new"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string log = readText(dir.path + "/romdelta.log");
  EXPECT_EQ(log.substr(0, log.find("==== ")), listingsOf("old", "new"));
  // Each part is the report of its pair alone.
  for (const auto& [key, oldFile, newFile] : {std::tuple<std::string, std::string, std::string>{
                                                  "Arcade.dat", "Arcade (2020).dat", "Arcade (2021).dat"},
                                              {"New Name.dat", "Old Name.dat", "New Name.dat"}}) {
    SCOPED_TRACE(key);
    RunResult alone = runRomdelta({"old/" + oldFile, "new/" + newFile}, dir.path);
    EXPECT_EQ(alone.status, 0);
    const std::string part = readText(dir.path + "/romdelta.log");
    EXPECT_NE(log.find("==== " + key + " ====\n" + part), std::string::npos) << log;
  }
  // The same packs as ZIPs give the same log, their paths the archives'.
  for (const auto& [side, files] : {std::pair<std::string, PackFiles>{"old", oldPackFiles()}, {"new", newPackFiles()}}) {
    std::vector<Entry> entries;
    for (const auto& [name, content] : files) entries.push_back({name, content, false});
    writeFile(dir.path + "/" + side + ".zip", pack(Packing::kZip, entries));
  }
  r = runRomdelta({"old.zip", "new.zip"}, dir.path);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            replaceAll(replaceAll(log, " old/", " old.zip/"), " new/", " new.zip/"));
}

TEST(RomCenterRun, CompressedDatsLoadAsTheyAre) {
  const std::string oldRc = fixture("old_rc.dat"), newRc = fixture("new_rc.dat");
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", oldRc);
  writeFile(dir.path + "/new.dat", newRc);
  RunResult plain = runRomdelta({"-v", "-d", "old.dat", "new.dat"}, dir.path);
  ASSERT_EQ(plain.status, 0);
  const std::string log = readFile(dir.path + "/romdelta.log");
  writeFile(dir.path + "/old.dat.xz", packOne(Packing::kXz, "old.dat", oldRc));
  writeFile(dir.path + "/new.zip", packOne(Packing::kZip, "new.dat", newRc));
  RunResult packed = runRomdelta({"-v", "-d", "old.dat.xz", "new.zip"}, dir.path);
  EXPECT_EQ(packed.status, 0);
  EXPECT_EQ(replaceAll(replaceAll(packed.out, "old.dat.xz...", "old.dat..."), "new.zip...", "new.dat..."), plain.out);
  EXPECT_TRUE(readFile(dir.path + "/romdelta.log") == log);
}

// The real pairs.

std::string attribute(const std::string& tag, const std::string& key) {
  const size_t at = tag.find(" " + key + "=\"");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 3;
  return tag.substr(start, tag.find('"', start) - start);
}

std::string decodeXml(std::string text) {
  for (const auto& [entity, c] : {std::pair<const char*, const char*>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                  {"&apos;", "'"}, {"&amp;", "&"}})
    text = replaceAll(text, entity, c);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A datafile of the real pairs (one element a line) as a RomCenter DAT in
// UTF-8, its games in the XML's order, its CRCs in upper case, a game
// without ROMs as one line of empty ROM fields.
std::string romCenterOfXml(const std::string& xml) {
  struct XmlGame {
    std::string name, parent, description;
    std::vector<std::string> romLines;
  };
  std::vector<XmlGame> games;
  std::map<std::string, std::string> descriptions;
  size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    const size_t end = xml.find('>', at);
    const std::string tag = xml.substr(at, end - at + 1);
    at = end;
    if (tag.starts_with("<game ")) {
      games.push_back({decodeXml(attribute(tag, "name")), decodeXml(attribute(tag, "cloneof")), "", {}});
    } else if (tag == "<description>" && !games.empty()) {
      const size_t close = xml.find("</description>", end);
      games.back().description = decodeXml(xml.substr(end + 1, close - end - 1));
      descriptions.emplace(games.back().name, games.back().description);
    } else if (tag.starts_with("<rom ") && !games.empty()) {
      // name¬CRC¬size¬romof¬merge, the romof field left empty.
      const std::string s = "\xC2\xAC";
      games.back().romLines.push_back(decodeXml(attribute(tag, "name")) + s + upper(attribute(tag, "crc")) + s +
                                      attribute(tag, "size") + s + s + decodeXml(attribute(tag, "merge")));
    }
  }
  const std::string s = "\xC2\xAC";
  std::string out = "[CREDITS]\r\nauthor=Romdelta tests\r\n[DAT]\r\nversion=2.50\r\n[EMULATOR]\r\nrefname=x\r\n[GAMES]\r\n";
  for (const XmlGame& g : games) {
    const std::string parent = g.parent.empty() ? g.name : g.parent;
    const std::string head = s + parent + s + descriptions[parent] + s + g.name + s + g.description + s;
    if (g.romLines.empty()) out += head + s + s + s + s + s + "\r\n";
    for (const std::string& rom : g.romLines) out += head + rom + s + "\r\n";
  }
  return out;
}

TEST(RomCenterRun, RealPairsGiveTheirXmlReports) {
  const std::string real = sharedDataDir();
  if (real.empty()) GTEST_SKIP() << "no real listing pairs beside the checkout";
  for (const char* pair : {"neogeo-consec-2022-05", "neogeo-year-2020-2021", "msx1-consec-2021-11"}) {
    SCOPED_TRACE(pair);
    ScopedTempDir scratch;
    std::string xml[2];
    for (int i = 0; i < 2; ++i) {
      const std::string name = i == 0 ? "old.xml" : "new.xml";
      ASSERT_TRUE(unpackCompressed(real + "/" + pair + "/" + name + ".xz", scratch.path + "/" + name));
      xml[i] = readFile(scratch.path + "/" + name);
    }
    const std::string oldRc = romCenterOfXml(xml[0]), newRc = romCenterOfXml(xml[1]);
    expectSameOutputs(xml[0], xml[1], oldRc, newRc);
    std::string oldWin, newWin;
    if (toWindows1252(oldRc, oldWin) && toWindows1252(newRc, newWin)) {
      SCOPED_TRACE("in Windows-1252");
      expectSameOutputs(xml[0], xml[1], oldWin, newWin);
    }
  }
}

}  // namespace
