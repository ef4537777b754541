// The counts at the top of a page: a table of each count (readable as
// text and without the chart), then the same as a bar chart in inline SVG,
// each bar's length its count's share of the largest, its count beside it.
// Sizes are attributes of the SVG elements, never a style, so the page's
// policy needs no style but its own sheet's.
#include <algorithm>

#include "report/html_report.h"

void writeHtmlCounts(HtmlWriter& w, std::span<const HtmlBar> bars, bool withChart) {
  int64_t most = 1;
  for (const HtmlBar& b : bars) most = std::max(most, b.count);
  markHtml(w, "<table class=\"counts\"><tbody>\n");
  for (const HtmlBar& b : bars) {
    markHtml(w, "<tr><th>");
    writeHtmlText(w, b.label);
    markHtml(w, "</th><td class=\"r\">");
    writeHtmlCount(w, b.count);
    markHtml(w, "</td></tr>\n");
  }
  markHtml(w, "</tbody></table>\n");
  if (!withChart) return;
  constexpr int kRow = 18, kLabel = 330, kBar = 300;
  const int64_t height = static_cast<int64_t>(bars.size()) * kRow + 4;
  markHtml(w, "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"Counts\" width=\"");
  writeHtmlNumber(w, kLabel + kBar + 80);
  markHtml(w, "\" height=\"");
  writeHtmlNumber(w, height);
  markHtml(w, "\">\n");
  int64_t y = 2;
  for (const HtmlBar& b : bars) {
    markHtml(w, "<text x=\"0\" y=\"");
    writeHtmlNumber(w, y + 13);
    markHtml(w, "\">");
    writeHtmlText(w, b.label);
    markHtml(w, "</text><rect x=\"");
    writeHtmlNumber(w, kLabel);
    markHtml(w, "\" y=\"");
    writeHtmlNumber(w, y + 2);
    markHtml(w, "\" height=\"14\" width=\"");
    writeHtmlNumber(w, b.count * kBar / most);
    markHtml(w, "\"/><text x=\"");
    writeHtmlNumber(w, kLabel + b.count * kBar / most + 4);
    markHtml(w, "\" y=\"");
    writeHtmlNumber(w, y + 13);
    markHtml(w, "\">");
    writeHtmlCount(w, b.count);
    markHtml(w, "</text>\n");
    y += kRow;
  }
  markHtml(w, "</svg>\n");
}
