// Every XML DAT of the two No-Intro and Redump releases (read from their
// tar.xz files into memory, each once) is loaded by the XML reader as a
// whole (fast path first) and by expat alone: both give every game the
// parent that this test's own scan of the start tags gives. The scan
// takes each <game> or <machine> tag's name, id, cloneof and cloneofid
// attributes (the five predefined entities decoded): the parent is the
// cloneof, else the first game in the file whose id is the cloneofid
// (not the game itself), else the game's own name.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "listing/listing.h"
#include "listing/listing_format.h"
#include "listing/xml/xml_reader.h"
#include "test_support.h"

namespace {

std::string decoded(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, c] : kEntities)
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += 1)
      text.replace(at, std::string(entity).size(), c);
  return text;
}

// The value of attribute `name` in the tag, or no value.
bool attribute(const std::string& tag, const std::string& name, std::string& value) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return false;
  const size_t end = tag.find('"', at + key.size());
  value = decoded(tag.substr(at + key.size(), end - at - key.size()));
  return true;
}

// (name, parent) of every game, by the rule above, sorted.
std::vector<std::pair<std::string, std::string>> scannedParents(const std::string& xml, bool& anyById) {
  struct Scanned {
    std::string name, cloneof, cloneofid;
    bool hasCloneof = false, hasCloneofid = false;
  };
  std::vector<Scanned> games;
  std::map<std::string, size_t> firstWithId;
  for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; ++at) {
    if (xml.compare(at, 6, "<game ") != 0 && xml.compare(at, 9, "<machine ") != 0) continue;
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    Scanned g;
    attribute(tag, "name", g.name);
    g.hasCloneof = attribute(tag, "cloneof", g.cloneof);
    g.hasCloneofid = attribute(tag, "cloneofid", g.cloneofid);
    std::string id;
    if (attribute(tag, "id", id)) firstWithId.emplace(id, games.size());
    games.push_back(g);
  }
  std::vector<std::pair<std::string, std::string>> parents;
  anyById = false;
  for (size_t i = 0; i < games.size(); ++i) {
    const Scanned& g = games[i];
    std::string parent = g.name;
    if (g.hasCloneof) {
      parent = g.cloneof;
    } else if (g.hasCloneofid) {
      auto it = firstWithId.find(g.cloneofid);
      if (it != firstWithId.end() && it->second != i) parent = games[it->second].name;
      anyById = anyById || parent != g.name;
    }
    parents.emplace_back(g.name, parent);
  }
  std::sort(parents.begin(), parents.end());
  return parents;
}

std::vector<std::pair<std::string, std::string>> loadedParents(const Dat& dat) {
  std::vector<std::pair<std::string, std::string>> parents;
  for (const Game& g : dat.games) parents.emplace_back(std::string(g.name), std::string(g.parentName));
  std::sort(parents.begin(), parents.end());
  return parents;
}

TEST(RealDats, BothXmlReadersGiveTheParentsOfTheIds) {
  const std::string real = sharedDataDir();
  if (real.empty()) GTEST_SKIP() << "no shared data folder";
  for (const char* release : {"2023-03-05", "2023-03-18"}) {
    SCOPED_TRACE(release);
    const std::string path = real + "/../dats/dats-" + std::string(release) + ".tar.xz";
    archive* a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    ASSERT_EQ(archive_read_open_filename(a, path.c_str(), 1 << 16), ARCHIVE_OK);
    archive_entry* e;
    std::vector<char> block(1 << 16);
    size_t xmlDats = 0, byId = 0, games = 0;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      const std::string name = archive_entry_pathname(e);
      if (archive_entry_filetype(e) != AE_IFREG || name.size() < 4 || name.substr(name.size() - 4) != ".dat") continue;
      std::string xml;
      la_ssize_t got;
      while ((got = archive_read_data(a, block.data(), block.size())) > 0) xml.append(block.data(), got);
      if (!isXmlListingStart(xml)) continue;  // Redump's BIOS DATs are listinfo text
      SCOPED_TRACE(name);
      ++xmlDats;
      bool anyById = false;
      const auto expected = scannedParents(xml, anyById);
      byId += anyById ? 1 : 0;
      games += expected.size();
      Dat whole, expat;
      XmlError error;
      ASSERT_EQ(parseXmlListing(whole, xml, error), 0) << error.message;
      EXPECT_EQ(loadedParents(whole), expected);
      ASSERT_EQ(parseXmlListingExpat(expat, xml, error), 0) << error.message;
      EXPECT_EQ(loadedParents(expat), expected);
    }
    archive_read_free(a);
    EXPECT_EQ(byId, 77u);
    EXPECT_GT(xmlDats, 250u);
    EXPECT_GT(games, 125000u);
  }
}

}  // namespace
