// The pack part of a pack run's web page (--html with two packs).
//
// The page of a pack run (html_report.h's frame) holds the packs' summary
// (each side's path, listings and files passed over; the mode; the counts
// of listings by status and of games removed, changed, added and moved,
// with their bar chart), the "Listings" table, the games "Moved between
// listings", then one part per changed listing in key order, written apart
// by the job that compared the pair (a <section class="p"> with the
// pair's summary and sections, writeHtmlPair) and spliced in, as the log's
// parts are.
#ifndef ROMDELTA_PACK_PACK_HTML_H_
#define ROMDELTA_PACK_PACK_HTML_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pack/pack.h"
#include "report/html_writer.h"
#include "report/report_plan.h"

// Writes the packs' summary, the Listings table and the Moved section.
// collectionLine (with -c: what the console says the collection holds;
// empty otherwise) follows the mode.
// partIds holds, for each entry of run.pairs, the number of its part (the
// part's id is "p" and that number), 0 for one without a part; the key of
// a listing with a part leads to it. The table sorts by each column
// (key, old file, new file, status, how it was paired, games removed,
// changed and added).
void writeHtmlPacks(HtmlWriter& w, const PackRun& run, SetType setType, bool verbose, bool withDisks,
                    std::string_view collectionLine, std::span<const int> partIds);

// The beginning of the part of a changed pair numbered partId, its banner
// the pair's key; then writeHtmlPair with the prefix htmlPartPrefix gives,
// then endHtmlPart.
void beginHtmlPart(HtmlWriter& w, int partId, const ListingPair& pair);
std::string htmlPartPrefix(int partId);
void endHtmlPart(HtmlWriter& w);

#endif  // ROMDELTA_PACK_PACK_HTML_H_
