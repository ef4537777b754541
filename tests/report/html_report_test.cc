// The web page's parts below the program: the escaping of listing text
// (a table of bytes and the text each must give), the SHA-256 the page's
// policy names its script and style by (the standard's test vectors), and
// a pair's sections for small listings run through the real loader and
// matcher, written out by hand from the log's rules. The whole page is
// checked in a real browser (tests/tools/check_html_report.py).
#include <gtest/gtest.h>

#include <string>

#include "report/html_report.h"
#include "report/sha256.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;
using report_test::gameBlock;
using report_test::loadPair;

// A listing text and the escaped text it must give. The unnamed namespace keeps this type apart
// from the TextCase of description_cut_test.cc, which has other fields.
struct TextCase {
  const char* name;
  // A std::string and not a C string, so that the NUL case can be built with its length; otherwise
  // it would end after its first byte.
  std::string bytes;
  std::string text;
};

// EF BF BD is U+FFFD, the replacement character. Bytes that are not UTF-8 are replaced one by one,
// so the cut sequence E2 86 gives two of them, while a well-formed control or noncharacter gives
// one for the whole: C2 85 is two bytes and one replacement. Some literals are split after a hex
// escape because a following letter such as b would be read as another digit of it.
const TextCase kTextCases[] = {
    {"plain", "Pac-Man (Midway)", "Pac-Man (Midway)"},
    {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"quotes", "\"onmouseover='x'", "&quot;onmouseover=&#39;x&#39;"},
    {"ampersand", "a&b &amp;", "a&amp;b &amp;amp;"},
    {"tab and line feed stay", "a\tb\nc", "a\tb\nc"},
    {"controls", std::string("a\x01" "b\x1b" "c\r" "d\x7f", 8), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD"},
    {"NUL", std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
    {"valid UTF-8", "Caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x8E\xAE", "Caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x8E\xAE"},
    {"each invalid byte", "\xFF\xFE\xC3(", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD("},
    {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"cut sequence at the end", "a\xE2\x86", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"C1 control", "\xC2\x85x", "\xEF\xBF\xBDx"},
    {"noncharacters", "\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(HtmlText, EveryTextIsEscapedForElementsAndAttributes) {
  for (const TextCase& c : kTextCases) {
    // The prefix shows that the text is appended and that what the string held before stays.
    std::string out = "kept:";
    appendHtmlText(out, c.bytes);
    EXPECT_EQ(out, "kept:" + c.text) << c.name;
  }
}

TEST(HtmlText, CountsHaveCommasBetweenThousands) {
  // The element type is spelled out because nested braces alone leave the loop nothing to deduce a
  // pair from. 999 and 1000 stand on either side of the first comma, and the sign of -1000 must
  // not count as a digit.
  for (const auto& [value, text] : std::initializer_list<std::pair<int64_t, const char*>>{
           {0, "0"}, {999, "999"}, {1000, "1,000"}, {45293, "45,293"}, {1234567, "1,234,567"}, {-1000, "-1,000"}}) {
    // A new writer for each value, so that its text holds this count alone. The text is read from
    // the writer itself, without finishHtml, so no stream is needed.
    HtmlWriter w(nullptr);
    writeHtmlCount(w, value);
    EXPECT_EQ(w.text, text);
  }
}

TEST(Sha256, StandardVectors) {
  const auto hex = [](std::string_view bytes) {
    std::string out;
    char two[3];
    for (uint8_t b : sha256(bytes)) {
      // Two digits for each byte, with a leading zero kept; the third place in the buffer is for
      // the NUL.
      std::snprintf(two, sizeof two, "%02x", b);
      out += two;
    }
    return out;
  };
  EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: with the padding's 0x80 and the eight length bytes that makes 65, one more than a
  // block, so the padding runs into a second block.
  EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // 1000000 bytes are exactly 15625 blocks of 64, so the padding fills a block of its own.
  EXPECT_EQ(hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // Base64 of the 32 raw digest bytes, not of the hex text: e3 b0 c4 gives 47DE. 32 is ten groups
  // of three and two bytes over, hence the single = at the end.
  EXPECT_EQ(sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
  EXPECT_EQ(sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

// A removed game, a renamed clone with a ROM renamed, an added game: -v.
TEST(HtmlPair, SectionsOfAVerboseSummary) {
  // betaj and betajp share the CRC 33333333, which makes them one renamed game. The CRCs of alpha
  // and gamma are each in one listing only, and beta is the same in both, so it must get no
  // section entry.
  const auto p = loadPair(gameBlock("alpha", "Alpha & Co", "", {"name a1.bin size 1 crc 11111111"}) +
                              gameBlock("beta", "Beta <1>", "", {"name b1.bin size 1 crc 22222222"}) +
                              gameBlock("betaj", "Beta (Japan)", "beta", {"name j1.bin size 1 crc 33333333"}),
                          gameBlock("beta", "Beta <1>", "", {"name b1.bin size 1 crc 22222222"}) +
                              gameBlock("betajp", "Beta (Japan)", "beta", {"name j_1.bin size 1 crc 33333333"}) +
                              gameBlock("gamma", "Gamma", "", {"name g1.bin size 1 crc 44444444"}));
  ReportLists lists;
  buildReportLists(SET_NONE, false, p->oldDat, p->newDat, p->changes, lists);
  const std::string page = captureLog([&](FILE* out) {
    HtmlWriter w(out);
    writeHtmlPair(w, "s", 2, lists, true, p->oldDat, p->newDat, p->changes, false);
    finishHtml(w);
  });
  // The part before the first section holds the table of counts, checked further down. Without any
  // section, find gives npos and substr throws, which fails the test.
  const std::string sections = page.substr(page.find("<section"));
  // The count stands both in data-n and in the visible text. Only the visible unit depends on it;
  // the plural and singular attributes are fixed.
  const auto head = [](int n, const char* title, const char* count, const char* unit) {
    return std::string("<section class=\"s\" id=\"s-") + std::to_string(n) + "\"><details open><summary><h2>" +
           title + " <span class=\"c\" data-n=\"" + count + "\" data-u=\"games\" data-u1=\"game\">(" + count +
           " " + unit + ")</span></h2></summary>\n";
  };
  // Sections are numbered as they are written: the empty list of games requiring additional ROMs
  // has no section, so the additions are number 3 and not 4, though the table still has its row
  // with 0. ROM lines are expected only under the renamed game, not under the removed or the added
  // one.
  EXPECT_EQ(sections,
            head(1, "Game removals", "1", "game") +
                "<div class=\"g\">\n"
                "<div class=\"l o\">&lt; <span class=\"k\">Alpha &amp; Co</span> [name: <b class=\"k\">alpha</b>]</div>\n"
                "</div>\n"
                "</details></section>\n" +
                head(2, "Games affected by set reorganisation", "1", "game") +
                "<div class=\"g two\">\n"
                "<div class=\"l o\">&lt; <span class=\"k\">Beta (Japan)</span> [name: <b class=\"k\">betaj</b>"
                " - parent: beta]</div>\n"
                "<div class=\"l n\">&gt; <span class=\"k\">Beta (Japan)</span> [name: <b class=\"k\">betajp</b>"
                " - parent: beta]</div>\n"
                "<code class=\"o\">&lt; rom ( name j1.bin size 1 crc 33333333 )</code>\n"
                "<code class=\"n\">&gt; rom ( name j_1.bin size 1 crc 33333333 )</code>\n"
                "</div>\n"
                "</details></section>\n" +
                head(3, "Game additions", "1", "game") +
                "<div class=\"g\">\n"
                "<div class=\"l n\">&gt; <span class=\"k\">Gamma</span> [name: <b class=\"k\">gamma</b>]</div>\n"
                "</div>\n"
                "</details></section>\n");
  // The counts before the sections, all four in the log's order.
  for (const char* row : {"<tr><th>Game removals</th><td class=\"r\">1</td></tr>",
                          "<tr><th>Games affected by set reorganisation</th><td class=\"r\">1</td></tr>",
                          "<tr><th>Games requiring additional ROMs</th><td class=\"r\">0</td></tr>",
                          "<tr><th>Game additions</th><td class=\"r\">1</td></tr>"})
    EXPECT_NE(page.find(row), std::string::npos) << row;
}

}  // namespace
