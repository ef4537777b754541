// See pack_html.h. The status of an entry is read from the same fields the
// Listings section reads (pack_sections.cc), and its words are that
// section's: a pair with a listing that failed to load is "not compared".
// The table lists every entry of the pairing in key order, so sorting it
// back by key gives the log's order.
#include "pack/pack_html.h"

#include <string>

#include "report/html_report.h"

namespace {

// The failure flags count for a pair alone: a removed listing whose oldFailed is set still reads
// "removed", not "not compared".
bool notCompared(const ListingPair& p) {
  return p.status == PairStatus::kPaired && (p.oldFailed || p.newFailed);
}

const char* statusText(const ListingPair& p) {
  switch (p.status) {
    case PairStatus::kRemoved: return "removed";
    case PairStatus::kAdded: return "added";
    case PairStatus::kNotPaired: return "not paired";
    case PairStatus::kPaired: break;
  }
  // The order of these tests matters. A failed load wins over byContent and changed, since a pair
  // missing one of its listings has no comparison to report, and byContent wins over changed, so a
  // renamed listing with differences reads "renamed".
  if (notCompared(p)) return "not compared";
  if (p.byContent) return "renamed";
  return p.changed ? "changed" : "unchanged";
}

// An absent side still gets its empty cell, which keeps the later columns in place. kNoPosition is
// 0xFFFFFFFF, so it has to be ruled out before the value indexes the listings.
void writeCell(HtmlWriter& w, const PackSide& side, uint32_t listing) {
  markHtml(w, "<td>");
  if (listing != kNoPosition) writeHtmlText(w, side.listings[listing].name);
  markHtml(w, "</td>");
}

// A blank cell says that no comparison was made, while 0 says that one was made and found nothing
// of this kind.
void writeNumberCell(HtmlWriter& w, int64_t n, bool compared) {
  markHtml(w, "<td class=\"r\">");
  if (compared) writeHtmlNumber(w, n);
  markHtml(w, "</td>");
}

// `side` goes out through markHtml like the tags around it, so it has to be fixed markup such as
// "Old"; the path comes from the command line and goes through writeHtmlText.
void writeSideRow(HtmlWriter& w, const char* side, const PackSide& s) {
  markHtml(w, "<tr><th>");
  markHtml(w, side);
  markHtml(w, "</th><td>");
  writeHtmlText(w, s.path);
  markHtml(w, "</td><td class=\"r\">");
  writeHtmlCount(w, static_cast<int64_t>(s.listings.size()));
  markHtml(w, "</td><td class=\"r\">");
  writeHtmlCount(w, s.passedOver);
  markHtml(w, "</td></tr>\n");
}

void writeMovedSide(HtmlWriter& w, bool old, const std::string& key, const std::string& name) {
  markHtml(w, old ? "<div class=\"l o\">&lt; " : "<div class=\"l n\">&gt; ");
  writeHtmlText(w, key);
  markHtml(w, "/<b class=\"k\">");
  writeHtmlText(w, name);
  markHtml(w, "</b></div>\n");
}

}  // namespace

void writeHtmlPacks(HtmlWriter& w, const PackRun& run, SetType setType, bool verbose, bool withDisks,
                    std::string_view collectionLine, std::span<const int> partIds) {
  markHtml(w, "<table class=\"run\"><thead><tr><th></th><th>Pack</th><th class=\"num\">Listings</th>"
              "<th class=\"num\">Files passed over</th></tr></thead><tbody>\n");
  writeSideRow(w, "Old", run.oldSide);
  writeSideRow(w, "New", run.newSide);
  markHtml(w, "</tbody></table>\n<p>Mode: ");
  markHtml(w, htmlModeText(setType, verbose));
  markHtml(w, withDisks ? "; disks (CHDs) compared (-d)</p>\n" : "</p>\n");
  writeHtmlCollectionLine(w, collectionLine);

  int64_t changed = 0, unchanged = 0, added = 0, removed = 0, other = 0;
  int64_t gamesRemoved = 0, gamesChanged = 0, gamesAdded = 0;
  for (const ListingPair& p : run.pairs) {
    // The string_view makes the == tests below compare characters; on the const char* that
    // statusText returns they would compare addresses.
    const std::string_view status = statusText(p);
    // An entry lands in exactly one of the five counters, so together they give run.pairs.size().
    // Renamed pairs join the changed ones, which keeps them out of the unchanged count as in the
    // log: 3 changed, 1 renamed and 5 unchanged pairs give 4 and 5.
    if (status == "changed" || status == "renamed") ++changed;
    else if (status == "unchanged") ++unchanged;
    else if (status == "added") ++added;
    else if (status == "removed") ++removed;
    else ++other;
    gamesRemoved += p.gamesRemoved;
    gamesChanged += p.gamesChanged;
    gamesAdded += p.gamesAdded;
  }
  const HtmlBar bars[] = {
      {"Listings changed", changed},     {"Listings unchanged", unchanged},
      {"Listings added", added},         {"Listings removed", removed},
      {"Listings not paired or not compared", other},
      {"Games removed", gamesRemoved},   {"Games changed", gamesChanged},
      {"Games added", gamesAdded},
      {"Games moved between listings", static_cast<int64_t>(run.moved.size())},
  };
  writeHtmlCounts(w, bars, true);

  markHtml(w, "<section class=\"t\" id=\"listings\"><h2>Listings</h2>\n"
              "<table class=\"sort\" id=\"pairs\"><thead><tr><th>Key</th><th>Old file</th><th>New file</th>"
              "<th>Status</th><th>Paired by</th><th class=\"num\">Removed</th><th class=\"num\">Changed</th>"
              "<th class=\"num\">Added</th></tr></thead><tbody>\n");
  for (size_t i = 0; i < run.pairs.size(); ++i) {
    const ListingPair& p = run.pairs[i];
    // partIds may be shorter than run.pairs, even empty: an entry past its end is taken as 0, and
    // its key is written without a link.
    const int part = i < partIds.size() ? partIds[i] : 0;
    markHtml(w, "<tr><td>");
    if (part) {
      markHtml(w, "<a href=\"#");
      markHtml(w, htmlPartPrefix(part));
      markHtml(w, "\">");
    }
    writeHtmlText(w, p.key);
    if (part) markHtml(w, "</a>");
    if (p.byContent) {
      markHtml(w, " (renamed from ");
      writeHtmlText(w, p.renamedFrom);
      markHtml(w, ")");
    }
    markHtml(w, "</td>");
    writeCell(w, run.oldSide, p.oldListing);
    writeCell(w, run.newSide, p.newListing);
    markHtml(w, "<td>");
    markHtml(w, statusText(p));
    // A not-paired entry has the position of one side set, so oldListing alone tells which pack to
    // name. With keyHolders 3 in the old pack the cell reads "not paired: 3 listings of the old
    // pack have this key".
    if (p.status == PairStatus::kNotPaired) {
      markHtml(w, ": ");
      writeHtmlNumber(w, p.keyHolders);
      markHtml(w, p.oldListing != kNoPosition ? " listings of the old pack have this key"
                                              : " listings of the new pack have this key");
    }
    markHtml(w, "</td><td>");
    if (p.status == PairStatus::kPaired)
      markHtml(w, p.byContent ? "content" : p.byHeaderName ? "header name" : "key");
    markHtml(w, "</td>");
    // notCompared is false for removed, added and not-paired entries too, so the status has to be
    // tested as well, or their rows would show numbers. The three cells keep the order of the
    // table's head: removed, changed, added.
    const bool compared = p.status == PairStatus::kPaired && !notCompared(p);
    writeNumberCell(w, p.gamesRemoved, compared);
    writeNumberCell(w, p.gamesChanged, compared);
    writeNumberCell(w, p.gamesAdded, compared);
    markHtml(w, "</tr>\n");
    flushHtml(w);
  }
  markHtml(w, "</tbody></table>\n<p>");
  writeHtmlCount(w, unchanged);
  markHtml(w, " listings unchanged; ");
  writeHtmlCount(w, run.oldSide.passedOver + run.newSide.passedOver);
  markHtml(w, " files passed over</p>\n</section>\n");

  // Leaving before beginHtmlSection keeps its call and endHtmlSection's balanced, so anything to
  // be written for runs without moved games has to come above this line.
  if (run.moved.empty()) return;
  beginHtmlSection(w, "moved", 2, "Moved between listings", static_cast<int64_t>(run.moved.size()), "game", "games");
  for (const MovedGame& m : run.moved) {
    markHtml(w, "<div class=\"g two\">\n");
    writeMovedSide(w, true, m.oldKey, m.oldName);
    writeMovedSide(w, false, m.newKey, m.newName);
    markHtml(w, "</div>\n");
    flushHtml(w);
  }
  endHtmlSection(w);
}

// The link in the Listings table and the id of the part's section both take their text from here,
// so they match: part 12 gives "p12" in both.
std::string htmlPartPrefix(int partId) {
  std::string id(1, 'p');
  id += std::to_string(partId);
  return id;
}

// Leaves the section element open for the pair's content; endHtmlPart closes it.
void beginHtmlPart(HtmlWriter& w, int partId, const ListingPair& pair) {
  markHtml(w, "<section class=\"p\" id=\"");
  markHtml(w, htmlPartPrefix(partId));
  markHtml(w, "\"><h2>");
  writeHtmlText(w, pair.key);
  markHtml(w, "</h2>\n");
}

void endHtmlPart(HtmlWriter& w) {
  markHtml(w, "</section>\n");
  finishHtml(w);
}
