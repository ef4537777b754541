// The software lists of two MAME releases (../shared/data/mame, hash-0.228
// and hash-0.251), each tar unpacked once into the test's folder.
//
// Every list present in both releases is read by both readers (the fast
// path and expat alone; the sanitizer build reads with the fast path only)
// and each Dat is checked against this test's own plain scan of the XML:
// every <software> a game with its cloneof parent, every named <rom> (all
// of them stand inside a part's data area in these lists) a ROM with its
// CRC text lower-cased and a hexadecimal size in decimal, and every merge
// name the one the rule gives (the parent ROM of the same name with that
// CRC, else the parent's first ROM with that CRC in document order; none
// for an empty CRC or a missing parent). The scan's counts are checked
// against the data's own table for the whole of each release.
//
// Then every such pair is compared by the built program in every mode (the
// sanitizer and Windows builds: -v on every tenth list and the largest):
// status 0, both counts lines as the scan counts them, and every rename
// the report shows ("<" old game line, ">" new game line of another name)
// pairs two softwares with the same non-empty CRC texts in ROM order. The
// runs on every tenth list and the largest also write their JSON reports,
// which must agree with their logs, the -v ones valid against the schema.
//
// Disks: the scan keeps every <disk> of a software (all stand inside a
// part's disk area in these lists) with its name, SHA1 and the merge name
// the rule gives (as for ROMs, on SHA1 in lower case), and the Dats' disks
// must be those. Each sampled pair of which either list has disks runs
// again with -d in every mode: the log without -d is its start, and its
// CHD section shows exactly the softwares of the same name in both whose
// disks differ (but for those paired with another software by their ROMs)
// with their disk lines (chd_log_checks.h); the -v run's update datafile
// (-u) lists exactly the SHA1s the new list has and the old one lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "archive_maker.h"
#include "chd_log_checks.h"
#include "json_report_checks.h"
#include "listing/listing.h"
#include "listing/xml/xml_reader.h"
#include "report_lines.h"
#include "test_support.h"

namespace {

struct ScannedRom {
  std::string name, crc, size, merge;
};

struct ScannedDisk {
  std::string name, sha1, merge;
};

struct ScannedSoftware {
  std::string name, parent;
  std::vector<ScannedRom> roms;  // document order
  std::vector<ScannedDisk> disks;  // document order
};

struct ScannedList {
  std::vector<ScannedSoftware> softwares;
  std::map<std::string, size_t> byName;  // the first of each name
  int roms = 0;
  int clones = 0;
  int disks = 0;
};

// Decodes the references these lists use in attribute values.
std::string decoded(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const size_t end = raw.find(';', i);
    if (end == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    const std::string_view ref = raw.substr(i + 1, end - i - 1);
    i = end;
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.starts_with("#")) {
      uint32_t c = ref[1] == 'x' ? std::stoul(std::string(ref.substr(2)), nullptr, 16)
                                 : std::stoul(std::string(ref.substr(1)));
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  return out;
}

// The value of attribute `key` in the start tag, and whether it is there:
// the tag's attributes are read one by one (blanks may stand around "=").
bool attribute(std::string_view tag, std::string_view key, std::string& value) {
  value.clear();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t i = tag.find_first_of(" \t\n\r");
  while (i < tag.size()) {
    while (i < tag.size() && blank(tag[i])) ++i;
    const size_t nameStart = i;
    while (i < tag.size() && !blank(tag[i]) && tag[i] != '=') ++i;
    const std::string_view name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && blank(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') return false;
    ++i;
    while (i < tag.size() && blank(tag[i])) ++i;
    if (i >= tag.size()) return false;
    const char quote = tag[i];
    const size_t close = tag.find(quote, i + 1);
    if (close == std::string_view::npos) return false;
    if (name == key) {
      value = decoded(tag.substr(i + 1, close - i - 1));
      return true;
    }
    i = close + 1;
  }
  return false;
}

// The position of the ">" that ends the tag starting at `at`, passing over
// quoted values.
size_t tagEndOf(std::string_view xml, size_t at) {
  char quote = 0;
  for (size_t i = at; i < xml.size(); ++i) {
    if (quote) {
      if (xml[i] == quote) quote = 0;
    } else if (xml[i] == '"' || xml[i] == '\'') {
      quote = xml[i];
    } else if (xml[i] == '>') {
      return i;
    }
  }
  return xml.size();
}

std::string lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string normalSize(const std::string& size) {
  if (size.size() > 2 && size[0] == '0' && (size[1] == 'x' || size[1] == 'X'))
    return std::to_string(std::stoull(size.substr(2), nullptr, 16));
  return size;
}

// Reads a list as MAME writes it: <software ...> ... </software> under the
// root, its ROMs as <rom .../> tags inside, and comments that hold
// softwares and ROMs left out.
ScannedList scanList(const std::string& text) {
  // Comments (softwares left out of the list) go first.
  std::string xml;
  for (size_t at = 0;;) {
    const size_t open = text.find("<!--", at);
    xml.append(text, at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) break;
    at = text.find("-->", open + 4) + 3;
  }
  ScannedList list;
  size_t at = 0;
  while ((at = xml.find("<software ", at)) != std::string::npos) {
    const size_t tagEnd = tagEndOf(xml, at);
    const std::string_view tag(xml.data() + at, tagEnd - at);
    ScannedSoftware s;
    attribute(tag, "name", s.name);
    if (attribute(tag, "cloneof", s.parent))
      ++list.clones;  // as the data's table counts them: two name themselves
    else
      s.parent = s.name;
    const size_t end = tag.back() == '/' ? tagEnd : xml.find("</software>", tagEnd);
    const std::string_view body(xml.data() + tagEnd, end - tagEnd);
    for (size_t r = 0; (r = body.find("<rom ", r)) != std::string_view::npos; ++r) {
      const std::string_view romTag = body.substr(r, tagEndOf(body, r) - r);
      ScannedRom rom;
      if (!attribute(romTag, "name", rom.name)) continue;
      attribute(romTag, "crc", rom.crc);
      rom.crc = lowered(rom.crc);
      attribute(romTag, "size", rom.size);
      rom.size = normalSize(rom.size);
      s.roms.push_back(rom);
      ++list.roms;
    }
    for (size_t d = 0; (d = body.find("<disk ", d)) != std::string_view::npos; ++d) {
      const std::string_view diskTag = body.substr(d, tagEndOf(body, d) - d);
      ScannedDisk disk;
      attribute(diskTag, "name", disk.name);
      attribute(diskTag, "sha1", disk.sha1);
      s.disks.push_back(disk);
      ++list.disks;
    }
    list.byName.emplace(s.name, list.softwares.size());
    list.softwares.push_back(std::move(s));
    at = end;
  }
  // The merge names, by the rule, straight from its words.
  for (ScannedSoftware& clone : list.softwares) {
    auto parent = list.byName.find(clone.parent);
    if (clone.parent == clone.name || parent == list.byName.end()) continue;
    const ScannedSoftware& p = list.softwares[parent->second];
    for (ScannedRom& rom : clone.roms) {
      if (rom.crc.empty()) continue;
      const ScannedRom* source = nullptr;
      for (const ScannedRom& pr : p.roms)
        if (pr.crc == rom.crc && pr.name == rom.name) source = &pr;
      for (const ScannedRom& pr : p.roms)
        if (!source && pr.crc == rom.crc) source = &pr;
      if (source) rom.merge = source->name;
    }
    for (ScannedDisk& disk : clone.disks) {
      if (disk.sha1.empty()) continue;
      const ScannedDisk* source = nullptr;
      for (const ScannedDisk& pd : p.disks)
        if (lowered(pd.sha1) == lowered(disk.sha1) && pd.name == disk.name) source = &pd;
      for (const ScannedDisk& pd : p.disks)
        if (!source && lowered(pd.sha1) == lowered(disk.sha1)) source = &pd;
      if (source) disk.merge = source->name;
    }
  }
  return list;
}

using RomTuple = std::tuple<std::string, std::string, std::string, std::string>;

// Every game of the Dat against the scan: parent and ROMs (as a sorted
// list of crc, name, merge, size).
void expectDatMatchesScan(const Dat& dat, const ScannedList& list, const std::string& label) {
  ASSERT_EQ(dat.games.size(), list.softwares.size()) << label;
  ASSERT_EQ(dat.roms.size(), static_cast<size_t>(list.roms)) << label;
  std::map<std::string, int> seen;
  for (const Game& g : dat.games) {
    const std::string name(g.name);
    const size_t at = list.byName.at(name);
    if (seen[name]++) continue;  // a name given twice: the first is checked
    const ScannedSoftware& s = list.softwares[at];
    EXPECT_EQ(std::string(g.parentName), s.parent) << label << " " << name;
    std::vector<RomTuple> got, want;
    for (const Rom& r : romsOf(dat, g))
      got.emplace_back(std::string(r.crc), std::string(r.name), std::string(r.merge),
                       std::string(r.size));
    for (const ScannedRom& r : s.roms) want.emplace_back(r.crc, r.name, r.merge, r.size);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(got == want) << label << ": the ROMs of " << name << " differ";
    std::multiset<std::tuple<std::string, std::string, std::string>> gotDisks, wantDisks;
    for (const Disk& d : disksOf(dat, g))
      gotDisks.emplace(std::string(d.name), std::string(d.sha1), std::string(d.merge));
    for (const ScannedDisk& d : s.disks) wantDisks.emplace(d.name, d.sha1, d.merge);
    EXPECT_TRUE(gotDisks == wantDisks) << label << ": the disks of " << name << " differ";
  }
  ASSERT_EQ(dat.disks.size(), static_cast<size_t>(list.disks)) << label;
}

// The scanned disks of a list as disk lines, by software name (the first
// software of each name).
chd_checks::DisksByGame diskLines(const ScannedList& list) {
  chd_checks::DisksByGame out;
  for (const auto& [name, at] : list.byName)
    for (const ScannedDisk& d : list.softwares[at].disks) {
      std::string line = "disk ( name " + d.name;
      if (!d.merge.empty()) line += " merge " + d.merge;
      if (!d.sha1.empty()) line += " sha1 " + d.sha1;
      out[name].insert(line + " )");
    }
  return out;
}

// The non-empty CRC texts of a software in ROM order.
std::vector<std::string> crcTexts(const ScannedSoftware& s) {
  std::vector<std::string> crcs;
  for (const ScannedRom& r : s.roms)
    if (!r.crc.empty()) crcs.push_back(r.crc);
  std::sort(crcs.begin(), crcs.end());
  return crcs;
}

struct Release {
  const char* file;  // in data/mame
  int lists, softwares, clones, namedRoms;  // the data's own table
};

const Release kOld = {"hash-0.228.tar.xz", 625, 127211, 40389, 208875};
const Release kNew = {"hash-0.251.tar.xz", 686, 133294, 41510, 226538};

// The sanitizer build, many times slower, and the Windows build, whose
// every run of the program starts wine, run -v on a sample of the lists.
#if defined(__SANITIZE_ADDRESS__) || defined(_WIN32)
constexpr bool kSampled = true;
const std::vector<std::string> kModes[] = {{"-v"}};
#else
constexpr bool kSampled = false;
const std::vector<std::string> kModes[] = {{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};
#endif
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kExpatToo = false;
#else
constexpr bool kExpatToo = true;
#endif

// Unpacks a release's lists into `to`, checks the release's counts by
// scanning each, and returns the lists' file names. Each scan is let go
// at once: the test process stays small, so that starting the program
// (a fork of it) stays cheap.
std::set<std::string> unpackRelease(const std::string& folder, const Release& r,
                                    const std::string& to) {
  std::filesystem::create_directories(to);
  std::set<std::string> names;
  int softwares = 0, clones = 0, roms = 0;
  for (const std::string& name : unpackMembers(folder + "/" + r.file, ".xml", to)) {
    names.insert(name);
    const ScannedList list = scanList(readFile(to + "/" + name));
    softwares += static_cast<int>(list.softwares.size());
    clones += list.clones;
    roms += list.roms;
  }
  EXPECT_EQ(static_cast<int>(names.size()), r.lists) << r.file;
  EXPECT_EQ(softwares, r.softwares) << r.file;
  EXPECT_EQ(clones, r.clones) << r.file;
  EXPECT_EQ(roms, r.namedRoms) << r.file;
  return names;
}

std::string countsLine(const std::string& path, const ScannedList& list) {
  return "Loading " + path + "... " + std::to_string(list.softwares.size()) + " games (" +
         std::to_string(list.roms) + " ROMs)\n";
}

TEST(RealSoftwareLists, EveryCommonListInEveryMode) {
  const std::string folder = sourcePath("../shared/data/mame");
  if (!fileExists(folder + "/" + kOld.file) || !fileExists(folder + "/" + kNew.file))
    GTEST_SKIP() << "no software lists beside the checkout (../shared/data/mame)";
  ScopedTempDir dir;
  const std::string oldDir = dir.path + "/old", newDir = dir.path + "/new";
  const auto oldLists = unpackRelease(folder, kOld, oldDir);
  const auto newLists = unpackRelease(folder, kNew, newDir);
  ASSERT_FALSE(HasFailure());

  std::vector<std::string> common;
  for (const std::string& name : oldLists)
    if (newLists.count(name)) common.push_back(name);
  ASSERT_GT(common.size(), 600u);

  int index = 0, runs = 0, renames = 0, diskRuns = 0, listsWithDiskChanges = 0;
  std::vector<std::string> documents;  // to validate
  int listed = 0;
  for (const std::string& name : common) {
    const bool reported = listed++ % 10 == 0 || name == "cpc_flop.xml";
    SCOPED_TRACE(name);
    const std::string oldPath = oldDir + "/" + name, newPath = newDir + "/" + name;
    const ScannedList oldList = scanList(readFile(oldPath));
    const ScannedList newList = scanList(readFile(newPath));
    const bool sampled = !kSampled || index++ % 10 == 0 || name == "cpc_flop.xml";
    for (const auto* side : {&oldPath, &newPath}) {
      const std::string text = readFile(*side);
      const ScannedList& list = side == &oldPath ? oldList : newList;
      for (bool expatAlone : {false, true}) {
        if (expatAlone && !kExpatToo) continue;
        Dat dat;
        XmlError error;
        const int failed = expatAlone ? parseXmlListingExpat(dat, text, error)
                                      : parseXmlListing(dat, text, error);
        ASSERT_EQ(failed, 0) << *side << ": line " << error.line << ": " << error.message;
        expectDatMatchesScan(dat, list, *side + (expatAlone ? " (expat)" : ""));
        freeDat(dat);
      }
    }
    if (!sampled) continue;
    const std::string counts = countsLine(oldPath, oldList) + countsLine(newPath, newList);
    const bool withDisks = oldList.disks > 0 || newList.disks > 0;
    const chd_checks::DisksByGame oldDisks = diskLines(oldList), newDisks = diskLines(newList);
    std::set<std::string> common, renamed;
    for (const auto& [softwareName, at] : oldList.byName)
      if (newList.byName.count(softwareName)) common.insert(softwareName);
    for (const std::vector<std::string>& mode : kModes) {
      SCOPED_TRACE(mode.empty() ? "summary" : mode[0]);
      std::vector<std::string> args = mode;
      const bool validated = reported && mode == std::vector<std::string>{"-v"};
      const std::string document = dir.path + "/" + (validated ? name + ".json" : std::string("report.json"));
      if (reported) {
        args.push_back("-j");
        args.push_back(document);
      }
      args.push_back(oldPath);
      args.push_back(newPath);
      RunResult run = runRomdelta(args, dir.path);
      ++runs;
      EXPECT_EQ(run.status, 0);
      EXPECT_NE(run.out.find(counts), std::string::npos) << run.out;
      EXPECT_EQ(run.err, "");
      const std::string log = readText(dir.path + "/romdelta.log");
      if (reported) {
        EXPECT_EQ(logJsonDisagreement(log, run.out, readJsonReport(document), mode), "");
      }
      if (validated) documents.push_back(document);
      const std::vector<std::string> lines = linesOf(log);
      for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].starts_with("< ") || !isGameLine(lines[i]) ||
            !lines[i + 1].starts_with("> ") || !isGameLine(lines[i + 1]))
          continue;
        const std::string oldName = gameName(lines[i]), newName = gameName(lines[i + 1]);
        if (oldName == newName) continue;
        ++renames;
        auto o = oldList.byName.find(oldName);
        auto n = newList.byName.find(newName);
        ASSERT_NE(o, oldList.byName.end()) << lines[i];
        ASSERT_NE(n, newList.byName.end()) << lines[i + 1];
        const std::vector<std::string> oldCrcs = crcTexts(oldList.softwares[o->second]);
        EXPECT_FALSE(oldCrcs.empty()) << lines[i];
        EXPECT_TRUE(oldCrcs == crcTexts(newList.softwares[n->second]))
            << "paired without the same CRC texts:\n" << lines[i] << "\n" << lines[i + 1];
      }
      if (!withDisks) continue;

      // The same mode with -d (and, for -v, the update datafile).
      const bool summary = mode.empty() || mode[0] == "-v";
      if (summary) chd_checks::addRenamed(lines, renamed);
      const std::string plainLog = readText(dir.path + "/romdelta.log");
      std::vector<std::string> diskArgs = mode;
      diskArgs.push_back("-d");
      const bool withUpdate = !mode.empty() && mode[0] == "-v";
      if (withUpdate) diskArgs.insert(diskArgs.end(), {"-u", "update.dat"});
      diskArgs.push_back(oldPath);
      diskArgs.push_back(newPath);
      run = runRomdelta(diskArgs, dir.path);
      ++diskRuns;
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      const std::string diskLog = readText(dir.path + "/romdelta.log");
      EXPECT_EQ(diskLog.compare(0, plainLog.size(), plainLog), 0) << "the log without -d is not its start";
      if (diskLog.size() > plainLog.size()) ++listsWithDiskChanges;
      chd_checks::checkChdSection(linesOf(diskLog.substr(plainLog.size())), !mode.empty(), oldDisks,
                                  newDisks, common, renamed);
      if (withUpdate) {
        std::set<std::string> listed, expected;
        const std::string update = readFile(dir.path + "/update.dat");
        std::string sha1;
        for (size_t at = 0; (at = update.find("<disk ", at)) != std::string::npos; ++at)
          if (attribute(update.substr(at, update.find('>', at) - at), "sha1", sha1)) listed.insert(sha1);
        const std::set<std::string> before = chd_checks::sha1sOf(oldDisks);
        for (const std::string& s : chd_checks::sha1sOf(newDisks))
          if (!before.count(s)) expected.insert(s);
        EXPECT_EQ(listed, expected);
      }
    }
  }
  EXPECT_GT(runs, 0);
  EXPECT_GT(renames, 0);
  EXPECT_GT(diskRuns, 0);
  EXPECT_GT(listsWithDiskChanges, 0);
  if (!noJsonValidator()) {
    EXPECT_FALSE(documents.empty());
    EXPECT_EQ(jsonSchemaFaults(documents), "");
  }
}

}  // namespace
