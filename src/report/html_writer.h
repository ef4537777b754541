// A web page written as it is made into a stream, and the text of a
// listing made safe for it.
//
// The page's markup is the program's own (markHtml: fixed tags, class
// names, numbers and ids the program makes); every text that comes from a
// listing or the command line goes through appendHtmlText, which escapes
// it for element text and for a quoted attribute alike, so nothing from a
// listing can become markup, script, a style or a link target. The text
// goes into one buffer, which only grows, handed to the stream whenever it
// passes a size (flushHtml) and at the end (finishHtml): the page of a
// whole collection needs no more memory than its largest game.
#ifndef ROMDELTA_REPORT_HTML_WRITER_H_
#define ROMDELTA_REPORT_HTML_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct HtmlWriter {
  explicit HtmlWriter(FILE* stream) : out(stream) {}
  HtmlWriter(const HtmlWriter&) = delete;
  HtmlWriter& operator=(const HtmlWriter&) = delete;
  FILE* out;
  std::string text;  // written but not yet handed to the stream
};

// Appends bytes as HTML text in UTF-8: & < > " ' as &amp; &lt; &gt;
// &quot; &#39;; each valid UTF-8 sequence (utf8_sequence.h) as it is; each
// byte that begins none as U+FFFD; and every character HTML does not allow
// as text (the control characters other than tab and line feed, DEL, the
// C1 controls, the noncharacters) as U+FFFD, so a damaged name stays
// visibly damaged.
void appendHtmlText(std::string& out, std::string_view bytes);

// The program's own markup, as it is.
inline void markHtml(HtmlWriter& w, std::string_view markup) { w.text.append(markup); }
// A text from a listing or the command line, escaped (appendHtmlText).
inline void writeHtmlText(HtmlWriter& w, std::string_view bytes) { appendHtmlText(w.text, bytes); }
// A count, with a comma between thousands ("12,345").
void writeHtmlCount(HtmlWriter& w, int64_t value);
// A plain number ("12345"), for ids and SVG sizes.
void writeHtmlNumber(HtmlWriter& w, int64_t value);

// Hands the text to the stream once it is large.
void flushHtml(HtmlWriter& w);
// Hands all the text to the stream.
void finishHtml(HtmlWriter& w);

#endif  // ROMDELTA_REPORT_HTML_WRITER_H_
