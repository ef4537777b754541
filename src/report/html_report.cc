// See html_report.h. A pair's part is written in the log's order: the
// summary sections (kSummarySections) without a set type, else the rebuild
// list and the two game lists (rebuildPlanFor, kGameLists), then with the
// disks the "CHD changes" section and its lists. Each section's count is
// counted by the selection that writes it (the rebuild list is made once
// and kept for both), so the summary's counts are the sections' own.
// The text of a line is the log's, made by the same line forms
// (appendRomLine, appendDiskLine), escaped; a game line shows the whole
// description rather than the log's first 41 bytes, the set names and
// descriptions marked (class "k") for the filter.
#include "report/html_report.h"

#include <string>
#include <vector>

#include "report/report.h"
#include "report/set_type_result.h"

namespace {

// Chooses by the sign's first character, so an empty sign gives an empty text. What it returns is
// already escaped and goes out through markHtml; writeHtmlText would escape it a second time.
const char* signText(const char* sign) {
  return sign[0] == '<' ? "&lt; " : sign[0] == '>' ? "&gt; " : "";
}

// <div class="l CLASS">SIGN <span class="k">DESC</span> [name: <b class="k">NAME</b> - parent: P]</div>
void writeGameLine(HtmlWriter& w, const char* sign, const Game& game) {
  // The sign also picks the class, and the style colours by it: o for the old side, n for the new,
  // neither for a line without a sign.
  markHtml(w, sign[0] == '<' ? "<div class=\"l o\">" : sign[0] == '>' ? "<div class=\"l n\">" : "<div class=\"l\">");
  markHtml(w, signText(sign));
  markHtml(w, "<span class=\"k\">");
  writeHtmlText(w, game.description);
  markHtml(w, "</span> [name: <b class=\"k\">");
  writeHtmlText(w, game.name);
  markHtml(w, "</b>");
  // A game that is its own parent gets no parent text: the line ends right after its name.
  if (game.parentName != game.name) {
    markHtml(w, " - parent: ");
    writeHtmlText(w, game.parentName);
  }
  markHtml(w, "]</div>\n");
}

// The filter hides and counts blocks of class g; the added class two lets the style set the old
// and new lines side by side.
void beginGame(HtmlWriter& w, bool twoLines) {
  markHtml(w, twoLines ? "<div class=\"g two\">\n" : "<div class=\"g\">\n");
}

// Closes what beginGame opened, then offers the buffer to the stream; flushHtml leaves it alone
// while it is small, so a call after every game costs little.
void endGame(HtmlWriter& w) {
  markHtml(w, "</div>\n");
  flushHtml(w);
}

// A ROM or disk line: <code class="o">&lt; LINE</code>, escaped.
void writeCodeLine(HtmlWriter& w, bool old, const std::string& line, const char* mark = "") {
  markHtml(w, old ? "<code class=\"o\">&lt; " : "<code class=\"n\">&gt; ");
  writeHtmlText(w, line);
  // The mark goes out unescaped and after the escaped line, so a caller may pass only fixed text
  // of the program here.
  markHtml(w, mark);
  markHtml(w, "</code>\n");
}

// Writes the lines of one ROM change that belong to the section with this mask. A mask with
// CHG_ROM_ADDED turns off the old and new lines and leaves the work to showsAddedRom, so an added
// ROM is not written twice. The caller lends line as a reused buffer; it is cleared before each
// use because appendRomLine appends. A shown flag must come with its pointer, which is followed
// unchecked.
void writeRomLines(HtmlWriter& w, uint32_t mask, std::span<const RomIndexEntry> romIndex,
                   const RomChange& r, std::string& line) {
  const bool showsAdditions = mask & CHG_ROM_ADDED;
  if ((r.flags & kOldRomShown) && !showsAdditions) {
    line.clear();
    appendRomLine(line, *r.oldRom);
    writeCodeLine(w, true, line);
  }
  if ((r.flags & kNewRomShown) && !showsAdditions) {
    line.clear();
    appendRomLine(line, *r.newRom);
    writeCodeLine(w, false, line);
  }
  if (showsAddedRom(mask, r)) {
    line.clear();
    appendRomLine(line, *r.newRom);
    const AddedRomMark mark = addedRomMark(romIndex, *r.newRom);
    writeCodeLine(w, false, line,
                  mark == AddedRomMark::kJustIgnore     ? " *just ignore"
                  : mark == AddedRomMark::kAlreadyInOld ? " *already in MAME"
                                                        : "");
  }
}

// Names the kinds with a bit in both shared and kinds, in the order of kChangeKinds, with commas
// between them; a kind without a logWord is passed over. The opening word is written even when no
// kind matches, so a caller that may have none has to test first, as writeSummarySection does.
void writeChangesLine(HtmlWriter& w, uint32_t shared, uint32_t kinds) {
  markHtml(w, "<div class=\"w\">Changes: ");
  bool first = true;
  for (const ChangeKind& k : kChangeKinds) {
    if (!k.logWord || !(shared & k.bits & kinds)) continue;
    if (!first) markHtml(w, ", ");
    markHtml(w, k.logWord);
    first = false;
  }
  markHtml(w, "</div>\n");
}

// A template so that game changes and disk changes share it; C needs flags, oldGame and newGame.
template <typename C>
void writeGameLines(HtmlWriter& w, const C& c) {
  // A removed game gives one old line, an added game one new line, a game with a flag of
  // kTwoGameLines both, and any other a single line without a sign, taken from the old listing.
  // The old line comes first, which puts it on the left when the two stand side by side.
  const uint32_t F = c.flags;
  if (F & (kTwoGameLines | CHG_GAME_REMOVED))
    writeGameLine(w, "<", *c.oldGame);
  else if (!(F & CHG_GAME_ADDED))
    writeGameLine(w, "", *c.oldGame);
  if (F & (kTwoGameLines | CHG_GAME_ADDED)) writeGameLine(w, ">", *c.newGame);
}

// Prefix "s" and 3 give "s-3"; prefix "p2" and 1 give "p2-1". The result is written as markup
// without escaping, so the prefix must be the program's own text.
std::string sectionId(std::string_view prefix, int n) {
  std::string id(prefix);
  id += '-';
  id += std::to_string(n);
  return id;
}

// Uses the same test as the loop in writeSummarySection, and the two must stay alike or the
// heading's count will not match the games below it. A game with several bits of the mask counts
// once here, yet may count again under another section's mask.
int64_t summaryCount(uint32_t mask, const Changes& changes) {
  int64_t n = 0;
  for (const GameChange& c : changes.games) n += (c.flags & mask) != 0;
  return n;
}

void writeSummarySection(HtmlWriter& w, const std::string& id, int level, const SummarySection& section,
                         int64_t count, const Dat& oldDat, const Changes& changes, bool verbose) {
  // The heading comes before the games, so count has to be known already; writeHtmlPair gets it
  // from summaryCount with this section's mask.
  beginHtmlSection(w, id, level, section.title, count, "game", "games");
  // A section that does not mark added ROMs passes an empty index on to addedRomMark.
  const std::span<const RomIndexEntry> romIndex =
      section.marksAddedRoms ? std::span<const RomIndexEntry>(oldDat.romIndex) : std::span<const RomIndexEntry>();
  std::string line;
  for (const GameChange& c : changes.games) {
    if (!(c.flags & section.mask)) continue;
    beginGame(w, (c.flags & kTwoGameLines) != 0);
    writeGameLines(w, c);
    // The flags are cut to the section's mask, so a game that stands in several sections shows in
    // each the changes that belong there. The test against kAllChangeWords keeps out a Changes
    // line for a game with no such bit.
    if (verbose) {
      for (const RomChange& r : romChangesOf(changes, c)) writeRomLines(w, section.mask, romIndex, r, line);
    } else if (c.flags & section.mask & kAllChangeWords) {
      writeChangesLine(w, c.flags & section.mask, kAllChangeWords);
    }
    endGame(w);
  }
  endHtmlSection(w);
}

void writeRebuildSection(HtmlWriter& w, const std::string& id, int level, const char* title,
                         const std::vector<RebuildEntry>& entries) {
  beginHtmlSection(w, id, level, title, static_cast<int64_t>(entries.size()), "ZIP", "ZIPs");
  for (const RebuildEntry& e : entries) {
    // The set name is marked for the filter but ".zip" stands outside the mark, so the suffix is
    // not part of the text that is searched.
    markHtml(w, "<div class=\"g\"><div class=\"l\"><span class=\"k\">");
    writeHtmlText(w, e.description);
    markHtml(w, "</span> [rebuild <b class=\"k\">");
    writeHtmlText(w, e.zipName);
    markHtml(w, "</b>.zip]</div></div>\n");
    flushHtml(w);
  }
  endHtmlSection(w);
}

void writeGameListSection(HtmlWriter& w, const std::string& id, int level, const GameListPlan& list,
                          const std::vector<GameListEntry>& entries, const Changes& changes) {
  beginHtmlSection(w, id, level, list.title, static_cast<int64_t>(entries.size()), "game", "games");
  for (const GameListEntry& e : entries) {
    beginGame(w, false);
    // e.change is an index into changes.games, so the entries must have been made from this same
    // Changes, and the game it leads to must have a newGame.
    writeGameLine(w, "", *changes.games[e.change].newGame);
    endGame(w);
  }
  endHtmlSection(w);
}

// Counts line feeds, so a line counts once it is ended: "a\nb\n" gives 2.
int64_t lineCount(const std::string& lines) {
  int64_t n = 0;
  for (char c : lines) n += c == '\n';
  return n;
}

// Writes one list as a single block that keeps its line breaks through the style of class x. The
// block is not of class g, so the filter neither searches nor counts it; it is hidden only
// together with its section. Its own count has class c too, but the script takes the first one in
// a section, which is the heading's.
void writeChdList(HtmlWriter& w, int level, const char* title, const std::string& lines) {
  if (lines.empty()) return;
  markHtml(w, "<div class=\"x\">");
  // One heading level below the section's: h3 under level 2, h4 under level 3.
  markHtml(w, level == 2 ? "<h3>" : "<h4>");
  markHtml(w, title);
  markHtml(w, " <span class=\"c\">(");
  writeHtmlCount(w, lineCount(lines));
  markHtml(w, ")</span>");
  markHtml(w, level == 2 ? "</h3>\n" : "</h4>\n");
  writeHtmlText(w, lines);
  markHtml(w, "</div>\n");
  flushHtml(w);
}

void writeChdSection(HtmlWriter& w, const std::string& id, int level, const Changes& changes,
                     bool showDisks, const ChdLists& lists) {
  // The count covers the games with disk changes and not the lines of the three lists below, so it
  // can be 0 while a list still has lines.
  beginHtmlSection(w, id, level, "CHD changes", static_cast<int64_t>(changes.diskGames.size()), "game", "games");
  std::string line;
  // chdSectionOrder gives indexes into diskGames; the games are written in that order and not as
  // they are stored.
  for (uint32_t i : chdSectionOrder(changes)) {
    const GameDiskChange& c = changes.diskGames[i];
    beginGame(w, (c.flags & kTwoGameLines) != 0);
    writeGameLines(w, c);
    writeChangesLine(w, c.flags, kDiskKinds);
    if (showDisks) {
      for (const DiskChange& d : diskChangesOf(changes, c)) {
        // Either side may be null: a change with just one disk gives one line, a change with both
        // gives the old line and then the new.
        if (d.oldDisk) {
          line.clear();
          appendDiskLine(line, *d.oldDisk);
          writeCodeLine(w, true, line);
        }
        if (d.newDisk) {
          line.clear();
          appendDiskLine(line, *d.newDisk);
          writeCodeLine(w, false, line);
        }
      }
    }
    endGame(w);
  }
  writeChdList(w, level, "CHDs to get:", lists.toGet);
  writeChdList(w, level, "CHDs to rename or move:", lists.toMove);
  writeChdList(w, level, "CHDs no longer needed:", lists.notNeeded);
  endHtmlSection(w);
}

void writeListingRow(HtmlWriter& w, const char* side, const Dat& dat) {
  markHtml(w, "<tr><th>");
  markHtml(w, side);
  markHtml(w, "</th><td>");
  writeHtmlText(w, dat.fileName);
  markHtml(w, "</td><td class=\"r\">");
  writeHtmlCount(w, shownGameCount(dat));
  markHtml(w, "</td><td class=\"r\">");
  writeHtmlCount(w, shownRomCount(dat));
  markHtml(w, "</td></tr>\n");
}

}  // namespace

// Returned unescaped, since beginHtmlPage escapes it both for the title element and for the
// heading.
std::string htmlPageTitle(std::string_view oldName, std::string_view newName) {
  std::string title("Romdelta report: ");
  title.append(oldName).append(" \xE2\x86\x92 ").append(newName);  // U+2192
  return title;
}

// verbose matters only in the default case, the plain summary. The texts are written as markup, so
// a new one must hold no character that HTML would read as a tag or an entity.
const char* htmlModeText(SetType setType, bool verbose) {
  switch (setType) {
    case SET_MERGED: return "Merged sets (-m): the ZIPs to rebuild and the games needing new ROMs";
    case SET_SPLIT: return "Split sets (-s): the ZIPs to rebuild and the games needing new ROMs";
    case SET_NONMERGED: return "Non-merged sets (-n): the ZIPs to rebuild and the games needing new ROMs";
    case SET_NONMERGED_BIOS_APART:
      return "Non-merged sets, BIOS sets apart (-n --separate-bios): the ZIPs to rebuild and the games needing "
             "new ROMs";
    case SET_FULL_NONMERGED:
      return "Full non-merged sets, with every device's ROMs (-f): the ZIPs to rebuild and the games needing "
             "new ROMs";
    default: return verbose ? "Summary with every changed ROM (-v)" : "Summary";
  }
}

void beginHtmlSection(HtmlWriter& w, std::string_view id, int level, std::string_view title,
                      int64_t count, const char* unit1, const char* unit) {
  // Builds "h2" from level 2. One digit is all there is room for, so level must be a valid heading
  // level, 1 to 6.
  const char heading[] = {'h', static_cast<char>('0' + level), '\0'};
  markHtml(w, "<section class=\"s\" id=\"");
  markHtml(w, id);
  // Each text starts with the quote that closes the id. 200 games leave the section open, 201
  // close it; the script holds its own 200 for filtered sections, so a change of kOpenGames must
  // be made there as well.
  markHtml(w, count <= kOpenGames ? "\"><details open><summary><" : "\"><details><summary><");
  markHtml(w, heading);
  markHtml(w, ">");
  writeHtmlText(w, title);
  markHtml(w, " <span class=\"c\" data-n=\"");
  // A plain number, because the script turns data-n into a number and a comma would make that NaN.
  // The visible count further down does get its commas.
  writeHtmlNumber(w, count);
  markHtml(w, "\" data-u=\"");
  markHtml(w, unit);
  markHtml(w, "\" data-u1=\"");
  markHtml(w, unit1);
  markHtml(w, "\">(");
  writeHtmlCount(w, count);
  markHtml(w, " ");
  // Zero takes the plural: "0 games", "1 game", "2 games".
  markHtml(w, count == 1 ? unit1 : unit);
  markHtml(w, ")</span></");
  markHtml(w, heading);
  markHtml(w, "></summary>\n");
}

// Must follow each beginHtmlSection, after the section's last block, to close the details and the
// section it left open.
void endHtmlSection(HtmlWriter& w) {
  markHtml(w, "</details></section>\n");
  flushHtml(w);
}

void writeHtmlPlainLine(HtmlWriter& w, std::string_view text) {
  markHtml(w, "<div class=\"x\">");
  writeHtmlText(w, text);
  markHtml(w, "</div>\n");
  flushHtml(w);
}

void writeHtmlCollectionLine(HtmlWriter& w, std::string_view line) {
  if (line.empty()) return;
  markHtml(w, "<p>");
  writeHtmlText(w, line);
  markHtml(w, "</p>\n");
}

// Works in two steps: first the listings and the table of counts, where a count of zero still has
// its row, then the sections, where an empty one is left out. Both steps walk the same tables in
// the same order.
void writeHtmlPair(HtmlWriter& w, std::string_view idPrefix, int level, const ReportLists& lists, bool verbose,
                   const Dat& oldDat, const Dat& newDat, const Changes& changes, bool withDisks,
                   std::string_view collectionLine) {
  const SetTypeResult& sets = lists.sets;
  const SetType setType = sets.setType;
  markHtml(w, "<table class=\"run\"><thead><tr><th></th><th>Listing</th><th class=\"num\">Games</th>"
              "<th class=\"num\">ROMs</th></tr></thead><tbody>\n");
  writeListingRow(w, "Old", oldDat);
  writeListingRow(w, "New", newDat);
  markHtml(w, "</tbody></table>\n");
  if (level == 2) {  // a pack's page names the mode once, at its top
    markHtml(w, "<p>Mode: ");
    markHtml(w, htmlModeText(setType, verbose));
    markHtml(w, withDisks ? "; disks (CHDs) compared (-d)</p>\n" : "</p>\n");
  }
  writeHtmlCollectionLine(w, collectionLine);

  std::vector<HtmlBar> bars;
  // Kept from the first step so that the row and the section's heading show one number and the
  // games are not counted again.
  int64_t summaryCounts[std::size(kSummarySections)] = {};
  const std::vector<RebuildEntry>& rebuild = sets.rebuild;
  const char* rebuildTitle = rebuildTitleFor(setType);
  if (setType == SET_NONE) {
    for (size_t i = 0; i < std::size(kSummarySections); ++i) {
      summaryCounts[i] = summaryCount(kSummarySections[i].mask, changes);
      bars.push_back({kSummarySections[i].title, summaryCounts[i]});
    }
  } else {
    bars.push_back({rebuildTitle, static_cast<int64_t>(rebuild.size())});
    for (size_t i = 0; i < std::size(kGameLists); ++i)
      bars.push_back({kGameLists[i].title, static_cast<int64_t>(gameListOf(sets, i).size())});
  }
  const ChdLists& chd = lists.chd;
  if (withDisks) bars.push_back({"CHD changes", static_cast<int64_t>(changes.diskGames.size())});
  // The chart is drawn on a single pair's page; a pack's part gets the table alone.
  writeHtmlCounts(w, bars, level == 2);

  // Numbers the sections really written, so the ids have no gaps: counts of 4, 0 and 7 give "s-1"
  // and "s-2". Still 0 at the end, it means that no section was written.
  int n = 0;
  if (setType == SET_NONE) {
    for (size_t i = 0; i < std::size(kSummarySections); ++i)
      if (summaryCounts[i])
        writeSummarySection(w, sectionId(idPrefix, ++n), level, kSummarySections[i], summaryCounts[i],
                            oldDat, changes, verbose);
  } else {
    if (!rebuild.empty()) writeRebuildSection(w, sectionId(idPrefix, ++n), level, rebuildTitle, rebuild);
    for (size_t i = 0; i < std::size(kGameLists); ++i)
      if (!gameListOf(sets, i).empty())
        writeGameListSection(w, sectionId(idPrefix, ++n), level, kGameLists[i], gameListOf(sets, i), changes);
  }
  // Lists alone are enough for this section, even with no game in diskGames. The disk lines are
  // shown with verbose, and for a set type whether verbose is set or not.
  if (withDisks &&
      (!changes.diskGames.empty() || !chd.toGet.empty() || !chd.toMove.empty() || !chd.notNeeded.empty()))
    writeChdSection(w, sectionId(idPrefix, ++n), level, changes, verbose || setType != SET_NONE, chd);
  if (n == 0) markHtml(w, "<p>No differences found</p>\n");
}

void beginHtmlPairPage(HtmlWriter& w, const ReportLists& lists, bool verbose, const Dat& oldDat,
                       const Dat& newDat, const Changes& changes, bool withDisks,
                       std::string_view collectionLine) {
  // The page is left open after this function: the caller may add more sections, and endHtmlPage
  // must come last, since it writes the script and hands over what is still in the buffer.
  beginHtmlPage(w, htmlPageTitle(oldDat.fileName, newDat.fileName));
  writeHtmlFilterBox(w);
  writeHtmlPair(w, "s", 2, lists, verbose, oldDat, newDat, changes, withDisks, collectionLine);
}
