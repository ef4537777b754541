// See json_report_checks.h. The log is parsed by its documented form: a
// section is its dashed title line and the lines up to the next; in a
// summary section a game line starts a game unless it is a "> " line right
// after a "< " game line (the two lines of a renamed game or one with a new
// parent); "Changes: " and "< rom ( " / "> rom ( " lines belong to the game
// above them. A game's one unprefixed line shows its old game. Descriptions
// in the log may be cut: the report's must begin with the log's (see
// sameDescription). Names and ROM lines are compared whole, the log's bytes taken as UTF-8
// with ISO-8859-1 for other bytes, as the JSON report writes them.
#include "json_report_checks.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "child_process.h"
#include "report/report.h"
#include "report/utf8_sequence.h"
#include "report_lines.h"
#include "test_support.h"

namespace {

// Turns a text log into sections, entries and game lines, works out from the JSON report what
// those lines should have been, and writes one text line per difference into a shared stream.
// logJsonDisagreement drives it: it derives the mode from the options, checks the console, splits
// off the CHD sections, then hands the rest to compareSummary or compareSets. Both sides are
// paired by position, so order counts and a differing count stops the pairing for that list. The
// schema functions are separate from this and run a Python script on report files. The comparisons
// index const JSON values, so the report must have the keys they read; validate it first.
constexpr const char* kPython = "/usr/bin/python3";

using nlohmann::json;

std::string asUtf8(std::string_view bytes) {
  std::string out;
  appendUtf8Text(out, bytes);
  return out;
}

// Gives a string for a JSON value of another type instead of throwing, so a null can go into a
// comparison and show up as a difference.
std::string text(const json& value) { return value.is_string() ? value.get<std::string>() : "<null>"; }

struct GameLine {
  std::string prefix;  // "< ", "> " or ""
  // The description keeps the log's raw bytes, because sameDescription measures the cut in them;
  // name and parent are already converted by asUtf8.
  std::string description, name, parent;
};

// Expects a line with the " [name: " marker and a closing bracket. A missing parent leaves the
// field empty, which compareGameLine matches with a null parent in the report.
GameLine parseGameLine(std::string_view line) {
  GameLine g;
  if (line.starts_with("< ") || line.starts_with("> ")) {
    g.prefix = std::string(line.substr(0, 2));
    line.remove_prefix(2);
  }
  // Searched from the right, so that a description containing the same marker text stays whole.
  const size_t at = line.rfind(" [name: ");
  g.description = std::string(line.substr(0, at));
  // The marker is 8 characters and the closing bracket one more. For "Foo [name: bar]", at is 3
  // and the size 15, so rest is the 3 characters from 11: "bar".
  std::string_view rest = line.substr(at + 8, line.size() - at - 9);
  const size_t parent = rest.find(" - parent: ");
  g.name = asUtf8(rest.substr(0, parent));
  if (parent != std::string_view::npos) g.parent = asUtf8(rest.substr(parent + 11));
  return g;
}

// The log's description against the report's: the report's whole text
// must begin with the log's, taken as UTF-8 as the report takes it (a
// description that is not UTF-8 is cut at a byte count, which may split a
// sequence in it: then up to the log's first byte past ASCII); a log's
// description shorter than the cut is whole.
bool sameDescription(const std::string& logged, const json& whole, size_t cut = 41) {
  // An absent description becomes "<null>" here, so a null in the report does not match an empty
  // description in the log.
  const std::string full = text(whole);
  // With the default cut of 41, a logged text of up to 37 bytes must equal the report's whole
  // text; from 38 bytes on, being its beginning is enough. The 3 bytes leave room for a cut that
  // stops in front of a multi-byte UTF-8 sequence.
  if (logged.size() < cut - 3 && asUtf8(logged) != full) return false;
  if (full.starts_with(asUtf8(logged))) return true;
  // Valid UTF-8 has no split sequence to excuse a difference, so the failed prefix test above is
  // final for it.
  if (isValidUtf8(logged)) return false;
  size_t ascii = 0;
  while (ascii < logged.size() && static_cast<unsigned char>(logged[ascii]) < 0x80) ++ascii;
  // Compares just the leading ASCII bytes, which are the same before and after conversion. A
  // report text shorter than that run counts as different.
  return full.compare(0, ascii, logged, 0, ascii) == 0;
}

// One game's share of a section. The words are a set, so neither their order nor a repeated word
// in the log makes a difference, while ROM and other lines keep the log's order.
struct Entry {
  std::vector<GameLine> games;
  std::set<std::string> words;
  std::vector<std::string> roms;
  std::vector<std::string> lines;  // everything else
};

struct Section {
  std::string title;
  std::vector<std::string> lines;
};

// Returns the sections in log order and drops empty lines. Two sections with the same title stay
// separate here; the callers decide what to do with them.
std::vector<Section> sectionsOf(const std::string& log) {
  std::vector<Section> sections;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // The exact width of 79 and the dashes at both ends together mark a title, so a shorter line
    // that happens to start with dashes remains content.
    if (line.size() == 79 && line.starts_with("--") && line.ends_with("--")) {
      // Both positions are those of the spaces around the title, and the substr leaves them out:
      // in "-- Game additions --" from is 2 and the title starts at 3.
      const size_t from = line.find_first_not_of('-'), to = line.find_last_not_of('-');
      sections.push_back({line.substr(from + 1, to - from - 1), {}});
    } else if (!line.empty()) {
      // Content ahead of the first title gets a placeholder section. No expected title equals it,
      // so the comparisons report it as a section without a part instead of losing the lines.
      if (sections.empty()) sections.push_back({"<before any section>", {}});
      sections.back().lines.push_back(line);
    }
  }
  return sections;
}

// Groups a section's lines by game in one pass, with afterOldLine as the one piece of state
// between lines. "< a", "> b", "> c" gives two entries: a with b, and c alone.
std::vector<Entry> entriesOf(const Section& section) {
  std::vector<Entry> entries;
  bool afterOldLine = false;
  for (const std::string& line : section.lines) {
    // The ROM prefixes are ruled out first because those lines share "< " and "> " with game lines
    // and must not start a game.
    if (isGameLine(line) && !line.starts_with("< rom ( ") && !line.starts_with("> rom ( ")) {
      GameLine g = parseGameLine(line);
      if (!(g.prefix == "> " && afterOldLine) || entries.empty()) entries.emplace_back();
      afterOldLine = g.prefix == "< ";
      entries.back().games.push_back(g);
      continue;
    }
    // Another line in between breaks the pair: in "< a", a ROM line, "> b", the last line starts a
    // game of its own.
    afterOldLine = false;
    // A line ahead of the first game line gets an entry without games, so it changes the entry
    // count and does not pass unnoticed.
    if (entries.empty()) entries.emplace_back();
    if (line.starts_with("Changes: ")) {
      std::string_view words = std::string_view(line).substr(9);
      // For "ROM renames, ROM removals" the comma is at 11 and the next word starts at 13; the
      // last word sets at beyond the size, which ends the loop. The <= lets an empty list run once
      // and store an empty word, which then differs from an empty expected set.
      for (size_t at = 0; at <= words.size();) {
        size_t comma = words.find(", ", at);
        if (comma == std::string_view::npos) comma = words.size();
        entries.back().words.insert(std::string(words.substr(at, comma - at)));
        at = comma + 2;
      }
    } else if (line.starts_with("< rom ( ") || line.starts_with("> rom ( ")) {
      entries.back().roms.push_back(asUtf8(line));
    } else {
      entries.back().lines.push_back(line);
    }
  }
  return entries;
}

// Rebuilds the log's ROM line from a report object. The merge part disappears when null, but the
// size and crc labels stay with nothing after them, so the spacing must be kept exactly for the
// whole-line comparison.
std::string romLine(const json& rom) {
  std::string line = "rom ( name " + text(rom["name"]);
  if (rom["merge"].is_string()) line += " merge " + text(rom["merge"]);
  line += " size " + (rom["size"].is_string() ? text(rom["size"]) : "");
  line += " crc " + (rom["crc"].is_string() ? text(rom["crc"]) : "");
  return line + " )";
}

bool hasKind(const json& kinds, const char* kind) {
  for (const json& k : kinds)
    if (k == kind) return true;
  return false;
}

// The log's words for the report's ROM kinds.
const std::map<std::string, std::string> kWordOfKind = {
    {"rom-renames", "ROM renames"},
    {"parent-rom-renames", "ROM renames (in parent)"},
    {"rom-removals", "ROM removals"},
    {"parent-rom-removals", "ROM removals (in parent)"},
    {"rom-additions", "ROM additions"},
    {"parent-rom-additions", "ROM additions (in parent)"},
    {"rom-merge-details", "ROM merge details"},
};

struct SummarySectionOfLog {
  // Must equal the title in the log character for character; a section under another title is
  // reported as having no part in the report.
  const char* title;
  // The value looked for in a game's "sections" array. A game listing two keys is expected in both
  // sections.
  const char* key;
  bool showsAdditions;  // its Changes and ROM lines are about added ROMs
  // When false, the expected words stay empty, so a Changes line in that section is a fault.
  bool hasChangesLine;
};

// The order matters: compareSummary takes the renames from the section at index 1.
const SummarySectionOfLog kSummary[] = {
    {"Game removals", "game-removals", false, false},
    {"Games affected by set reorganisation", "set-reorganisation", false, true},
    {"Games requiring additional ROMs", "additional-roms", true, true},
    {"Game additions", "game-additions", false, false},
};

// A game line against a game of the report; its description too unless
// withDescription is false (the one line of a game whose name and parent
// stay shows the old game, whose description may differ from the new).
void compareGameLine(std::ostringstream& faults, const std::string& where, const GameLine& line,
                     const json& game, bool withDescription = true) {
  // The report has null for the missing side of an added or removed game. Leaving here also keeps
  // the lookups below off a value that is no object.
  if (!game.is_object()) {
    faults << where << ": game line " << line.name << " for no game of the report\n";
    return;
  }
  if (text(game["name"]) != line.name) faults << where << ": name " << line.name << " against " << game["name"] << "\n";
  if ((game["parent"].is_null() ? std::string() : text(game["parent"])) != line.parent)
    faults << where << ": parent " << line.parent << " against " << game["parent"] << "\n";
  if (withDescription && !sameDescription(line.description, game["description"]))
    faults << where << ": description " << line.description << " against " << game["description"] << "\n";
}

// An entry's game lines against its document's "old" and "new": the line
// without "> " is the old game, the one without "< " the new.
void compareEntryGames(std::ostringstream& faults, const std::string& where,
                       const std::vector<GameLine>& games, const json& g) {
  // An unprefixed line sets both pointers and is checked against both sides. A lone "< " line
  // leaves newLine null, so the report's "new" must be null too, and a lone "> " line does the
  // same for "old".
  const GameLine* oldLine = nullptr;
  const GameLine* newLine = nullptr;
  for (const GameLine& line : games) {
    if (line.prefix != "> ") oldLine = &line;
    if (line.prefix != "< ") newLine = &line;
  }
  if (oldLine) compareGameLine(faults, where + " old", *oldLine, g["old"]);
  else if (!g["old"].is_null()) faults << where << ": the log shows no old game\n";
  // The new description is compared just for a "> " line, since an unprefixed line carries the old
  // game's text.
  if (newLine) compareGameLine(faults, where + " new", *newLine, g["new"], newLine->prefix == "> ");
  else if (!g["new"].is_null()) faults << where << ": the log shows no new game\n";
}

// The ROM lines the log shows for the report's game in this section.
std::vector<std::string> expectedRomLines(const json& game, bool showsAdditions) {
  std::vector<std::string> lines;
  for (const json& r : game["roms"]) {
    // Here a ROM gives one line at most, with its mark after the closing bracket. Additions in the
    // parent have a kind of their own and are passed over.
    if (showsAdditions) {
      if (!hasKind(r["kinds"], "rom-additions")) continue;
      std::string line = "> " + romLine(r["new"]);
      if (r["mark"] == "just-ignore") line += " *just ignore";
      if (r["mark"] == "already-in-mame") line += " *already in MAME";
      lines.push_back(line);
      continue;
    }
    // Outside the additions section a changed ROM gives its old line, then its new one. Added ROMs
    // keep their new line out, as the section on additional ROMs shows those.
    if (r["old"].is_object()) lines.push_back("< " + romLine(r["old"]));
    if (r["new"].is_object() && !hasKind(r["kinds"], "rom-additions") &&
        !hasKind(r["kinds"], "parent-rom-additions"))
      lines.push_back("> " + romLine(r["new"]));
  }
  return lines;
}

// Handles the four summary sections one after the other, then looks for titles outside them, and
// last compares three lists of renames. A fault in one section does not keep the others from being
// checked.
void compareSummary(std::ostringstream& faults, const std::vector<Section>& sections,
                    const json& report, bool verbose) {
  std::set<std::string> titles;
  for (const SummarySectionOfLog& s : kSummary) {
    titles.insert(s.title);
    // Pointers into the report, in the report's order. They stay valid because the report is const
    // and outlives this call.
    std::vector<const json*> games;
    for (const json& g : report["games"])
      for (const json& key : g["sections"])
        if (key == s.key) games.push_back(&g);
    // Stays empty when the log lacks the section, which agrees with the report just when no game
    // has this key. If a title occurs twice, the later section replaces the earlier.
    std::vector<Entry> entries;
    for (const Section& section : sections)
      if (section.title == s.title) entries = entriesOf(section);
    if (entries.size() != games.size()) {
      faults << s.title << ": " << entries.size() << " games in the log, " << games.size()
             << " in the report\n";
      // With different counts, pairing by position would report a fault for nearly each following
      // game, so the count alone is given.
      continue;
    }
    for (size_t i = 0; i < games.size(); ++i) {
      const json& g = *games[i];
      const Entry& e = entries[i];
      const std::string where = std::string(s.title) + " #" + std::to_string(i + 1);
      compareEntryGames(faults, where, e.games, g);
      if (!e.lines.empty()) faults << where << ": unexpected line " << e.lines.front() << "\n";
      if (verbose) {
        // An exact, ordered comparison: a missing mark, a swapped pair or a changed space counts
        // as a difference.
        if (e.roms != expectedRomLines(g, s.showsAdditions)) faults << where << ": ROM lines differ\n";
        if (!e.words.empty()) faults << where << ": a Changes line in verbose mode\n";
        continue;
      }
      std::set<std::string> words;
      if (s.hasChangesLine)
        for (const json& kind : g["kinds"]) {
          auto word = kWordOfKind.find(text(kind));
          // Kinds such as "renamed" describe the game and not its ROMs; they have no word on the
          // Changes line.
          if (word == kWordOfKind.end()) continue;
          // The ending matches both "rom-additions" and "parent-rom-additions".
          const bool isAddition = word->first.ends_with("rom-additions");
          // A game with the kinds rom-renames and rom-additions is split over two sections: the
          // reorganisation section expects "ROM renames" and the additional ROMs section "ROM
          // additions".
          if (s.showsAdditions ? word->first == "rom-additions" : !isAddition) words.insert(word->second);
        }
      if (e.words != words) faults << where << ": Changes words differ\n";
      if (!e.roms.empty()) faults << where << ": ROM lines without -v\n";
    }
  }
  for (const Section& section : sections)
    if (!titles.count(section.title)) faults << "a section the report has no part for: " << section.title << "\n";

  // The renames: the log's "<" ">" pairs of two names, the report's list.
  std::vector<std::pair<std::string, std::string>> logged, listed, ofGames;
  for (const Section& section : sections)
    if (section.title == kSummary[1].title)
      for (const Entry& e : entriesOf(section))
        if (e.games.size() == 2 && e.games[0].name != e.games[1].name)
          logged.emplace_back(e.games[0].name, e.games[1].name);
  for (const json& r : report["renames"]) listed.emplace_back(text(r["old"]), text(r["new"]));
  for (const json& g : report["games"])
    if (hasKind(g["kinds"], "renamed")) ofGames.emplace_back(text(g["old"]["name"]), text(g["new"]["name"]));
  if (logged != listed) faults << "renames: " << logged.size() << " in the log, " << listed.size() << " listed\n";
  if (ofGames != listed) faults << "renames: the list differs from the renamed games\n";
}

void compareSets(std::ostringstream& faults, const std::vector<Section>& sections, const json& report,
                 const std::string& rebuildTitle) {
  const json& sets = report["sets"];
  if (!sets.is_object()) {
    faults << "no sets in a set-type report\n";
    return;
  }
  const struct {
    std::string title;
    const char* key;
  } lists[] = {{rebuildTitle, "rebuild"},
               {"Games requiring new/fixed ROMs (visit SYS2064!)", "new-roms"},
               {"Game additions (new ROMs required)", "additions"}};
  std::set<std::string> titles;
  for (const auto& list : lists) {
    titles.insert(list.title);
    std::vector<std::string> lines;
    for (const Section& section : sections)
      if (section.title == list.title) lines = section.lines;
    const json& items = sets[list.key];
    if (lines.size() != items.size()) {
      faults << list.title << ": " << lines.size() << " lines in the log, " << items.size() << " in the report\n";
      continue;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string where = list.title + " #" + std::to_string(i + 1);
      if (std::string(list.key) != "rebuild") {
        compareGameLine(faults, where, parseGameLine(lines[i]), items[i]);
        continue;
      }
      const size_t at = lines[i].rfind(" [rebuild ");
      const std::string zip = asUtf8(std::string_view(lines[i]).substr(at + 10, lines[i].size() - at - 11));
      if (zip != text(items[i]["zip"]) || zip != text(items[i]["name"]) + ".zip")
        faults << where << ": " << zip << " against " << items[i]["zip"] << "\n";
      const std::string description = lines[i].substr(0, at);
      if (!sameDescription(description, items[i]["description"], 56))
        faults << where << ": description " << description << "\n";
    }
  }
  for (const Section& section : sections)
    if (!titles.count(section.title)) faults << "a section the report has no part for: " << section.title << "\n";
  // The report's own lists agree with its games.
  std::vector<std::string> added, addedOfGames;
  for (const json& g : sets["additions"]) added.push_back(text(g["name"]));
  for (const json& g : report["games"])
    if (hasKind(g["kinds"], "added")) addedOfGames.push_back(text(g["new"]["name"]));
  // Every name of sets.additions is an added game, in the games' order (an
  // added game whose ZIP holds nothing, or whose merged ZIP does not
  // change, is in no list).
  size_t at = 0;
  for (const std::string& name : added) {
    while (at < addedOfGames.size() && addedOfGames[at] != name) ++at;
    if (at == addedOfGames.size()) {
      faults << "sets.additions: " << name << " is no added game, or out of order\n";
      break;
    }
    ++at;
  }
}

// Unlike romLine, leaves out a part together with its label when its value is null.
std::string diskLine(const json& disk) {
  std::string line = "disk ( name " + text(disk["name"]);
  if (disk["merge"].is_string()) line += " merge " + text(disk["merge"]);
  if (disk["sha1"].is_string()) line += " sha1 " + text(disk["sha1"]);
  return line + " )";
}

// The "CHD changes" section (with -d) against the report's disks: its
// games in order with their game lines, Changes words and, where shown,
// disk lines; then its three lists.
void compareChd(std::ostringstream& faults, const std::vector<Section>& chd, const json& report,
                bool diskLinesShown) {
  const json& disks = report["disks"];
  if (!disks.is_object()) {
    // Without disk data the section may not appear at all, not even empty.
    if (!chd.empty()) faults << "a CHD section without disks in the report\n";
    return;
  }
  // Joins the sections, should there be more than one, so that the games and the three lists can
  // be read as one run of lines.
  std::vector<std::string> lines;
  for (const Section& section : chd) lines.insert(lines.end(), section.lines.begin(), section.lines.end());
  // The lists follow the games, each under its title line.
  const char* const titles[] = {"CHDs to get:", "CHDs to rename or move:", "CHDs no longer needed:"};
  std::vector<std::string> listed[3];
  Section games{"CHD changes", {}};
  // -1 means still among the games. A title line moves it to that title's index, and the lines
  // after it belong to that list until the next title.
  int list = -1;
  for (const std::string& line : lines) {
    bool title = false;
    for (int t = 0; t < 3; ++t)
      if (line == titles[t]) list = t, title = true;
    if (title) continue;
    if (list < 0)
      games.lines.push_back(line);
    else
      listed[list].push_back(asUtf8(line));
  }
  std::vector<std::string> expected[3];
  for (const json& path : disks["to-get"]) expected[0].push_back(text(path));
  for (const json& move : disks["to-move"]) expected[1].push_back(text(move["old"]) + " -> " + text(move["new"]));
  for (const json& path : disks["no-longer-needed"]) expected[2].push_back(text(path));
  // A title missing from the log leaves its list empty, which is right just when the report's list
  // is empty too.
  for (int t = 0; t < 3; ++t)
    if (listed[t] != expected[t]) faults << titles[t] << " " << listed[t].size() << " in the log, " << expected[t].size() << " in the report\n";
  const std::vector<Entry> entries = entriesOf(games);
  if (entries.size() != disks["games"].size()) {
    faults << "CHD changes: " << entries.size() << " games in the log, " << disks["games"].size() << " in the report\n";
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const json& g = disks["games"][i];
    const Entry& e = entries[i];
    const std::string where = "CHD changes #" + std::to_string(i + 1);
    compareEntryGames(faults, where, e.games, g);
    std::set<std::string> words;
    for (const json& kind : g["kinds"]) {
      const std::string k = text(kind);
      if (k == "chd-renames") words.insert("CHD renames");
      if (k == "chd-removals") words.insert("CHD removals");
      if (k == "chd-merge-details") words.insert("CHD merge details");
      if (k == "chd-changes") words.insert("CHD changes");
      if (k == "chd-additions") words.insert("CHD additions");
    }
    if (e.words != words) faults << where << ": Changes words differ\n";
    // Without disk lines shown, diskLines stays empty, so a disk line in the log makes the two
    // differ.
    std::vector<std::string> shown, diskLines;
    for (const std::string& line : e.lines)
      if (line.starts_with("< disk ( ") || line.starts_with("> disk ( ")) shown.push_back(asUtf8(line));
      else faults << where << ": unexpected line " << line << "\n";
    if (diskLinesShown)
      for (const json& d : g["disks"]) {
        // Old before new for each disk, as with ROM lines; a disk with one side gives one line.
        if (d["old"].is_object()) diskLines.push_back("< " + diskLine(d["old"]));
        if (d["new"].is_object()) diskLines.push_back("> " + diskLine(d["new"]));
      }
    if (shown != diskLines) faults << where << ": disk lines differ\n";
  }
}

}  // namespace

// The static local runs the probe on the first call and keeps its answer, so later calls start no
// process.
const char* noJsonValidator() {
  static const char* const reason = [] {
    if (!fileExists(kPython)) return "no /usr/bin/python3 to validate the JSON reports with";
    ScopedTempDir dir;
    if (runProgram(kPython, {"-c", "import jsonschema"}, dir.path + "/out") != 0)
      return "no python3-jsonschema for /usr/bin/python3";
    // The cast gives this return the same type as the string literals above; a lambda's returns
    // must all deduce one type.
    return static_cast<const char*>(nullptr);
  }();
  return reason;
}

// Checks all paths in a single run of the script, which takes the schema first and the documents
// after it. The temporary directory has to live until both output files have been read.
std::string jsonSchemaFaults(const std::vector<std::string>& paths) {
  std::vector<std::string> args = {sourcePath("tests/tools/check_json_report.py"),
                                   sourcePath("docs/report.schema.json")};
  args.insert(args.end(), paths.begin(), paths.end());
  ScopedTempDir dir;
  const int status = runProgram(kPython, args, dir.path + "/out");
  if (status == 0) return "";
  return "checker status " + std::to_string(status) + ":\n" + readFile(dir.path + "/out") +
         readFile(dir.path + "/out.err");
}

json readJsonReport(const std::string& path) {
  // No callback and exceptions off: text that is not JSON gives a discarded value, which
  // logJsonDisagreement then reports as no JSON object.
  return json::parse(readFile(path), nullptr, false);
}

std::string logJsonDisagreement(const std::string& log, const std::string& console, const json& report,
                                const std::vector<std::string>& options) {
  std::ostringstream faults;
  if (!report.is_object()) return "the report is no JSON object\n";
  bool verbose = false;
  std::string mode = "summary", rebuildTitle;
  bool separateBios = false;
  for (const std::string& option : options) {
    if (option == "--separate-bios") separateBios = true;
    if (option.starts_with("--")) continue;
    if (option.find('v') != std::string::npos && mode == "summary") mode = "verbose", verbose = true;
    if (option.find('f') != std::string::npos) mode = "full-non-merged", rebuildTitle = "Full non-merged";
    if (option.find('m') != std::string::npos) mode = "merged", rebuildTitle = "Merged";
    if (option.find('s') != std::string::npos) mode = "split", rebuildTitle = "Split";
    if (option.find('n') != std::string::npos) mode = "non-merged", rebuildTitle = "Non-merged";
  }
  if (report["mode"] != mode) faults << "mode " << report["mode"] << ", expected " << mode << "\n";
  const bool biosApart = separateBios && mode == "non-merged";
  if (report.contains("separate-bios") != biosApart || (biosApart && report["separate-bios"] != true))
    faults << "separate-bios " << report.value("separate-bios", json()) << "\n";
  for (const char* side : {"old", "new"}) {
    const json& listing = report["listings"][side];
    const std::string line = "Loading " + text(listing["file"]) + "... " +
                             std::to_string(listing["games"].get<long long>()) + " games (" +
                             std::to_string(listing["roms"].get<long long>()) + " ROMs)\n";
    if (asUtf8(console).find(line) == std::string::npos) faults << "no console line " << line;
  }
  std::vector<Section> sections, chd;
  for (Section& section : sectionsOf(log)) (section.title == "CHD changes" ? chd : sections).push_back(section);
  compareChd(faults, chd, report, verbose || !rebuildTitle.empty());
  if (rebuildTitle.empty()) {
    if (!report["sets"].is_null()) faults << "sets in a summary report\n";
    compareSummary(faults, sections, report, verbose);
  } else {
    compareSets(faults, sections, report, rebuildTitle + " set changes (just rebuild the ZIPs)");
  }
  return faults.str();
}
