// The report as a web page (-html FILE): one self-contained HTML5 file in
// UTF-8 that holds everything the log of the same run holds.
//
// The page is written from the run's report records as the tables are
// walked, in the log's sections and order, one pass (the counts a section
// shows first are counted before it), the writer's buffer handed to the
// stream after each game (html_writer.h). A page is: the frame
// (beginHtmlPage: policy, title, style), the run's summary (the listings,
// the mode, each section's count and a bar chart of them), the filter box,
// the sections, the frame's end (endHtmlPage: the script). A pack run's
// page puts the pack's own summary and sections (pack_html.h) first and
// one part per changed listing after them, each a pair's summary and
// sections (writeHtmlPair) with ids of its own.
//
// Each section is a collapsible block, open when it holds at most
// kOpenGames games; each game a block of its game lines (description, set
// name, parent; a renamed game's old and new side by side) and, with -v,
// its ROM lines, old ("< ", red) and new ("> ", green) marked by colour
// and by the sign, or else its Changes line. Every selection is the log's,
// read from the same tables (report_plan.h, report.h).
#ifndef ROMDELTA_REPORT_HTML_REPORT_H_
#define ROMDELTA_REPORT_HTML_REPORT_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "compare/compare.h"
#include "report/html_writer.h"
#include "report/report.h"
#include "report/report_plan.h"
#include "report/set_type_result.h"

// A section with at most this many games is open when the page opens.
constexpr int64_t kOpenGames = 200;

// The frame (html_page.cc): the head with the policy, the title (also the
// page's heading) and the style; the filter box; the script and the end.
void beginHtmlPage(HtmlWriter& w, std::string_view title);
void writeHtmlFilterBox(HtmlWriter& w);
void endHtmlPage(HtmlWriter& w);

// The page's title for a run on two listings or packs.
std::string htmlPageTitle(std::string_view oldName, std::string_view newName);

// The words for the mode ("Summary", "Summary with every ROM (-v)",
// "Merged sets (-m)", ...).
const char* htmlModeText(SetType setType, bool verbose);

// A section: <section class="s" id="ID"> holding a <details> (open when
// count <= kOpenGames) whose summary is a heading of this level with the
// title and "(count unit)", unit1 for a count of one. id is made by the
// program.
void beginHtmlSection(HtmlWriter& w, std::string_view id, int level, std::string_view title,
                      int64_t count, const char* unit1, const char* unit);
void endHtmlSection(HtmlWriter& w);

// A line of a section that is not a game (a CHD path, a rename), escaped.
void writeHtmlPlainLine(HtmlWriter& w, std::string_view text);

// One bar of the chart: a section's title and count.
struct HtmlBar {
  std::string_view label;
  int64_t count;
};

// The counts as a table and, withChart, a bar chart (inline SVG), the bars
// scaled to the largest.
void writeHtmlCounts(HtmlWriter& w, std::span<const HtmlBar> bars, bool withChart);

// What the collection holds (-c), the console's line, as a paragraph;
// nothing when it is empty.
void writeHtmlCollectionLine(HtmlWriter& w, std::string_view line);

// A pair's summary (its listings, and on a page of its own the mode, the
// collection line and the chart beside the counts) and sections, from the
// changes shown (cut to a collection with -c) and the lists made once for
// every writer (ReportLists: the set-type records, set_type_result.h, and
// with withDisks the CHD lists). idPrefix makes the ids of its sections
// ("s" for a single pair's page, "pN" for a pack's part); level is its
// sections' heading level (2 on a single pair's page, 3 in a pack's part).
// withDisks (-d): the "CHD changes" section too.
void writeHtmlPair(HtmlWriter& w, std::string_view idPrefix, int level, const ReportLists& lists, bool verbose,
                   const Dat& oldDat, const Dat& newDat, const Changes& changes, bool withDisks,
                   std::string_view collectionLine = {});

// A whole page of one pair but its end, and the renamed files the app adds
// before it (beginHtmlPairPage, writeHtmlRenamedFiles, endHtmlPage). May
// throw std::bad_alloc.
void beginHtmlPairPage(HtmlWriter& w, const ReportLists& lists, bool verbose, const Dat& oldDat,
                       const Dat& newDat, const Changes& changes, bool withDisks,
                       std::string_view collectionLine);

#endif  // ROMDELTA_REPORT_HTML_REPORT_H_
