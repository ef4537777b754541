// Reading the "CHD changes" section of a log back, for the tests over
// real listings: its game entries (old and new name, disk lines) and the
// check of them against the disks a test scanned from the listings itself.
#ifndef ROMDELTA_TESTS_APP_CHD_LOG_CHECKS_H_
#define ROMDELTA_TESTS_APP_CHD_LOG_CHECKS_H_

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace chd_checks {

// Each game's disks as disk lines ("disk ( name N[ merge M][ sha1 S] )"),
// sorted; games without disks are left out.
using DisksByGame = std::map<std::string, std::multiset<std::string>, std::less<>>;

inline bool chdIsGameLine(std::string_view line) {
  return !line.empty() && line.back() == ']' && line.find(" [name: ") != std::string_view::npos;
}

inline std::string chdGameName(std::string_view line) {
  std::string_view rest = line.substr(line.rfind(" [name: ") + 8);
  rest.remove_suffix(1);
  return std::string(rest.substr(0, rest.find(" - parent: ")));
}

// One game entry of the CHD section: its old and new names ("" for none)
// and its disk lines, "<" and ">" apart.
struct ChdEntry {
  std::string oldName, newName;
  std::multiset<std::string> oldDisks, newDisks;
};

inline std::vector<ChdEntry> chdEntries(const std::vector<std::string>& lines) {
  std::vector<ChdEntry> entries;
  bool inSection = false;
  bool open = false;  // the last entry still takes game lines
  for (const std::string& line : lines) {
    if (line.starts_with("---") && line.ends_with("---")) {
      inSection = line.find(" CHD changes ") != std::string::npos;
      continue;
    }
    if (!inSection) continue;
    if (line.empty() || line.starts_with("CHDs ")) {
      open = false;
      if (line.starts_with("CHDs ")) inSection = false;
      continue;
    }
    if (chdIsGameLine(line)) {
      if (!open) entries.emplace_back();
      open = true;
      if (line.starts_with("< ")) {
        entries.back().oldName = chdGameName(line);
      } else if (line.starts_with("> ")) {
        entries.back().newName = chdGameName(line);
      } else {
        entries.back().oldName = entries.back().newName = chdGameName(line);
      }
      continue;
    }
    open = false;
    if (line.starts_with("< disk ( ")) entries.back().oldDisks.insert(line.substr(2));
    if (line.starts_with("> disk ( ")) entries.back().newDisks.insert(line.substr(2));
  }
  return entries;
}

// a without b, as multisets.
inline std::multiset<std::string> without(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::multiset<std::string> out = a;
  for (const std::string& x : b)
    if (auto it = out.find(x); it != out.end()) out.erase(it);
  return out;
}

inline const std::multiset<std::string>& disksOf(const DisksByGame& disks, const std::string& name) {
  static const std::multiset<std::string> kNone;
  auto it = disks.find(name);
  return it == disks.end() ? kNone : it->second;
}

// The SHA1s of a listing's disks.
inline std::set<std::string> sha1sOf(const DisksByGame& disks) {
  std::set<std::string> out;
  for (const auto& [name, lines] : disks)
    for (const std::string& line : lines)
      if (size_t at = line.find(" sha1 "); at != std::string::npos)
        out.insert(line.substr(at + 6, line.size() - 2 - (at + 6)));
  return out;
}

// Checks the CHD section of a log against the disks of both listings:
// the games it shows under one name (old and new name alike) are exactly
// the games of `common` (present under the same name in both) whose disks
// differ, but for games `renamed` names (paired with a game of another
// name by their ROMs); with diskLines, each such entry's "<" lines are its
// old disks the new game does not have alike, its ">" lines the reverse.
// The games a summary log shows paired with a game of another name: a "<"
// game line directly followed by a ">" one of another name.
inline void addRenamed(const std::vector<std::string>& lines, std::set<std::string>& renamed) {
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].starts_with("< ") && chdIsGameLine(lines[i]) && lines[i + 1].starts_with("> ") &&
        chdIsGameLine(lines[i + 1]) && chdGameName(lines[i]) != chdGameName(lines[i + 1])) {
      renamed.insert(chdGameName(lines[i]));
      renamed.insert(chdGameName(lines[i + 1]));
    }
}

inline void checkChdSection(const std::vector<std::string>& lines, bool diskLines, const DisksByGame& oldDisks,
                     const DisksByGame& newDisks, const std::set<std::string>& common,
                     const std::set<std::string>& renamed) {
  const std::vector<ChdEntry> entries = chdEntries(lines);
  std::set<std::string> shown, pairedElsewhere = renamed;
  for (const ChdEntry& e : entries) {
    if (e.oldName.empty() || e.newName.empty()) continue;
    if (e.oldName != e.newName) {
      pairedElsewhere.insert(e.oldName);
      pairedElsewhere.insert(e.newName);
      continue;
    }
    shown.insert(e.oldName);
    if (!diskLines) continue;
    const auto& before = disksOf(oldDisks, e.oldName);
    const auto& after = disksOf(newDisks, e.newName);
    EXPECT_EQ(e.oldDisks, without(before, after)) << e.oldName;
    EXPECT_EQ(e.newDisks, without(after, before)) << e.newName;
  }
  std::set<std::string> differ;
  for (const std::string& name : common)
    if (disksOf(oldDisks, name) != disksOf(newDisks, name)) differ.insert(name);
  for (const std::string& name : differ)
    EXPECT_TRUE(shown.count(name) || pairedElsewhere.count(name)) << name << ": disks differ, not shown";
  for (const std::string& name : shown) EXPECT_TRUE(differ.count(name)) << name << ": shown, disks alike";
}

}  // namespace chd_checks

#endif  // ROMDELTA_TESTS_APP_CHD_LOG_CHECKS_H_
