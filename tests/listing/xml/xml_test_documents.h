// The XML documents that the reader tests hold the fast path, expat and
// the reader as a whole against: those of the common subset, which the
// fast path must read (kAccepted), and the unusual or malformed ones, which
// it must leave to expat (kGivenUp); and a Dat shown as text.
#ifndef ROMDELTA_TESTS_LISTING_XML_XML_TEST_DOCUMENTS_H_
#define ROMDELTA_TESTS_LISTING_XML_XML_TEST_DOCUMENTS_H_

#include <string>

#include "listing/listing.h"

namespace xml_test {

// Counts, then per game "name|description|parent|parent description|
// signature" and per ROM "  crc|name|merge|size".
inline std::string describeDat(const Dat& dat) {
  // The first line puts the stored counters gameCount, romCount and neogeoCount beside the real
  // sizes of the signature index and the ROM index. Two Dats with the same games but a wrong
  // counter, or an index of another size, therefore give different text. A Dat without games gives
  // this line alone. Every value is copied into s, so a caller such as expatDat can free the Dat
  // and still compare the text.
  std::string s = "games " + std::to_string(dat.gameCount) + " roms " +
                  std::to_string(dat.romCount) + " neogeo " + std::to_string(dat.neogeoCount) +
                  " index " + std::to_string(dat.signatureIndex.size()) + "/" +
                  std::to_string(dat.romIndex.size()) + "\n";
  // Games appear in the order the Dat holds them and nothing is sorted here, so a comparison of
  // two texts covers the order of the games as well, that of equal names included.
  for (const Game& g : dat.games) {
    // Values go in raw, with no escaping. A description can hold line ends, as in the document on
    // CR LF and lone CR, so one game may fill several lines. The text is thus fit for comparing
    // whole or for searching, as the file test does for |b 1|, but not for splitting back into
    // fields.
    s += std::string(g.name) + "|" + std::string(g.description) + "|" +
         std::string(g.parentName) + "|" + std::string(g.parentDescription) + "|" +
         std::to_string(g.signature) + "\n";
    // An absent attribute leaves its bars standing. In the document on a size of ten characters,
    // the second ROM has name and merge m, no crc, and a size written with two references, 31 hex
    // for 1 and 39 hex for 9 around 2345678, so its line is two blanks and then |m|m|123456789.
    for (const Rom& r : romsOf(dat, g))
      s += "  " + std::string(r.crc) + "|" + std::string(r.name) + "|" + std::string(r.merge) +
           "|" + std::string(r.size) + "\n";
  }
  return s;
}

// An internal subset that the fast path must get through. The defaults in it belong to attributes
// the reader passes over: debug, isbios and status. The kept ones, name, cloneof and crc, are
// CDATA and either required or implied. Giving one of those a default or another type would turn
// the first document of kAccepted into one that is left to expat, as two entries of kGivenUp show.
// It also has to stay above kAccepted, which copies it during its own initialisation.
inline const std::string kMameProlog =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE mame [\n"
    "<!ELEMENT mame (machine+)>\n"
    "\t<!ATTLIST mame build CDATA #IMPLIED>\n"
    "\t<!ATTLIST mame debug (yes|no) \"no\">\n"
    "\t<!ELEMENT machine (description, year?, rom*, disk*)>\n"
    "\t\t<!ATTLIST machine name CDATA #REQUIRED>\n"
    "\t\t<!ATTLIST machine isbios (yes|no) \"no\">\n"
    "\t\t<!ATTLIST machine cloneof CDATA #IMPLIED>\n"
    "\t\t<!ELEMENT rom EMPTY>\n"
    "\t\t\t<!ATTLIST rom name CDATA #REQUIRED>\n"
    "\t\t\t<!ATTLIST rom crc CDATA #IMPLIED>\n"
    "\t\t\t<!ATTLIST rom status (baddump|nodump|good) \"good\">\n"
    "<!-- a comment in the subset -->\n"
    "]>\n";

struct Doc {
  // Printed when a check fails, and in one case also used as a key: the document with the label
  // "depth beyond the stack" is recognised by this text and built in code.
  const char* label;
  // The literals become strings through a plain char pointer, so a NUL byte written into one would
  // cut the document short there. A hex escape takes in all the hex digits that follow it, so a
  // byte such as \xE9 before a letter from a to f needs the literal split in two.
  std::string xml;
};

// Tests reach two entries by position: kAccepted[2], the references in every kept value, and
// kAccepted[5], the line ends, whose decoded values are spelled out there. New entries therefore
// belong after the sixth. Expat has to accept each document as well, and the test takes the word
// "error" anywhere in the described Dat for a refusal, so no kept name or description may contain
// it. Each is scanned in chunks of 1, 7 and 64 bytes and of the default size, so a construct may
// be cut at any byte.
inline const Doc kAccepted[] = {
    {"MAME's form with its internal subset",
     kMameProlog +
         "<mame build=\"0.262\" debug=\"no\">\n"
         "\t<machine name=\"pacman\" sourcefile=\"pacman.cpp\" cloneof=\"puckman\" romof=\"puckman\">\n"
         "\t\t<description>Pac-Man (Midway)</description>\n"
         "\t\t<year>1980</year>\n"
         "\t\t<rom name=\"pacman.6e\" size=\"4096\" crc=\"c1e6ab10\" sha1=\"e87e\" region=\"maincpu\"/>\n"
         "\t\t<rom name=\"pm1-1.7f\" merge=\"pm1-1.7f\" size=\"32\" crc=\"2fc650bd\"/>\n"
         "\t\t<disk name=\"hdd\" sha1=\"0123\"/>\n"
         "\t\t<input players=\"2\"><control type=\"joy\" ways=\"4\"/></input>\n"
         "\t</machine>\n"
         "\t<machine name=\"puckman\"><description>PuckMan</description>"
         "<rom name=\"pm1-1.7f\" size=\"32\" crc=\"2fc650bd\"/></machine>\n"
         "\t<machine name=\"neogeo\" isbios=\"yes\"><description>Neo-Geo</description></machine>\n"
         "</mame>\n"},
    {"datafile form with a header and an external subset",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<!DOCTYPE datafile PUBLIC \"-//Romdelta//DTD Test//EN\" \"datafile.dtd\">\n"
     "<datafile>\n"
     "\t<header><name>h</name><description>Header</description></header>\n"
     "\t<game name=\"g\" romof=\"b\"><description>G</description>"
     "<rom name=\"g.1\" size=\"2\" crc=\"22222222\"/></game>\n"
     "\t<machine name=\"m\" cloneof=\"g\"><rom name=\"m.1\" crc=\"33333333\"/></machine>\n"
     "</datafile>\n"},
    {"entities and character references in every kept value",
     "<mame><machine name=\"q&amp;a&#x3C;\" cloneof=\"&#113;&#x26;&apos;\">"
     "<description>R &amp; C &lt;&quot;&apos;&gt; &#233;&#x20AC;&#x1F600;&#65;</description>"
     "<rom name=\"&#x41;&#66;.bin\" merge=\"&#x41;B.bin\" size=\"&#49;2&#x33;\" crc=\"&#x61;bc\"/>"
     "</machine></mame>"},
    {"CDATA in a description, with text and references around it",
     "<mame><machine name=\"c\"><description>a&amp;<![CDATA[ <x>&amp;]] ]]>b<![CDATA[]]>"
     "</description></machine></mame>"},
    {"comments and PIs in the prolog, the body and after the root",
     "<?xml version='1.0'?><!-- c1 --><?style x?>\n<!DOCTYPE mame>\n<!---->"
     "<mame><!-- - a - --><?pi?><machine name=\"p\"><?p2 a b ?>"
     "<description>x<!-- not text -->y<?pi?>z</description></machine></mame>"
     "\n<!-- after -->\n<?tail?>\n"},
    {"line ends in a description: CR LF and a lone CR become LF, &#13; stays CR",
     "<mame><machine name=\"l\"><description>a\r\nb\rc\n\r\rd&#13;&#10;e\r</description>"
     "<rom name=\"r\" crc=\"1\"/></machine></mame>"},
    {"multi-byte UTF-8 in values, descriptions and passed-over text",
     "<mame><machine name=\"caf\xC3\xA9\" cloneof=\"\xE2\x82\xAC\xF0\x9F\x98\x80\">"
     "<description>\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"
     "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF</description><year>\xC3\xBC</year>"
     "<rom name=\"\xE6\x97\xA5.bin\" crc=\"1\" x=\"\xC3\xA9\"/></machine></mame>"},
    {"descriptions: a later one wins, nested text is left out, an empty tag empties",
     "<mame><machine name=\"d\"><description>first</description>"
     "<description>K <b>bold</b>text</description></machine>"
     "<machine name=\"e\"><description>gone</description><description/></machine></mame>"},
    {"attribute syntax: single quotes, blanks around =, blanks before >, empty elements",
     "<mame ><machine\n\tname = 'x'  cloneof\t=\"y\" ><rom name='r\"' size = \"1\" crc='2'\n/>"
     "</machine\n><machine name=\"y\"/></mame\t>"},
    {"a size of ten characters, merge equal to name, no crc, no name",
     "<mame><machine name=\"s\"><rom name=\"big\" size=\"1234567890\" crc=\"4\"/>"
     "<rom name=\"m\" merge=\"m\" size=\"&#x31;2345678&#x39;\"/><rom/></machine><machine/></mame>"},
    {"elements at other depths are passed over",
     "<mame><rom name=\"stray\" crc=\"7\"/><software><machine name=\"deep\"><rom name=\"d\"/>"
     "</machine></software><machine name=\"k\"><part><rom name=\"inner\"/><description>no"
     "</description></part><rom name=\"k.1\" crc=\"9\"><rom name=\"in a rom\"/></rom></machine>"
     "<header><description>h</description><rom name=\"hr\"/></header></mame>"},
    {"a byte-order mark and blank lines before the document",
     "\xEF\xBB\xBF\r\n\n  \t<?xml version=\"1.0\"?><datafile><game name=\"b\"/></datafile>"},
    {"raw tabs and line ends in passed-over attribute values; > and ]] in text and values",
     "<mame a=\"x\ty\nz\r\"><machine name=\"a>b]]>\" n=\"\r\n\"><description>a>b]]c]</description>"
     "<year v='\t'>>]]</year></machine></mame>"},
    {"empty roots", "<mame/>"},
    {"a root with only blanks", "<datafile>\n\n</datafile>\n"},
    {"long values and text spanning many chunks",
     "<mame><machine name=\"" + std::string(3000, 'n') + "\"><description>" +
         std::string(5000, 'd') + "&amp;" + std::string(100, 'e') +
         "</description><rom name=\"" + std::string(70, 'r') + "&#x263A;\" crc=\"" +
         std::string(20, 'c') + "\" other=\"" + std::string(4000, 'o') + "\"/></machine>" +
         "<!--" + std::string(2000, 'x') + "-->" + "</mame>"},
    {"lowercase and mixed-case hex in character references",
     "<mame><machine name=\"&#x4a;&#x6B;\"><description>&#xe9;&#x20aC;&#x1f600;"
     "</description><rom name=\"&#xa;\" crc=\"&#x61;&#x62;\"/></machine></mame>"},
    {"a software list: clones before and after their parents, load flags, disks, "
     "upper-case CRCs, hexadecimal sizes, several parts and data areas",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
     "<softwarelist name=\"cpc_flop\" description=\"Amstrad CPC disks\">\n"
     "\t<software name=\"b\" cloneof=\"a\" supported=\"no\">\n"
     "\t\t<description>B &amp; co</description>\n"
     "\t\t<year>1986</year>\n"
     "\t\t<part name=\"flop1\" interface=\"floppy_3\">\n"
     "\t\t\t<feature name=\"part_id\" value=\"Side A\"/>\n"
     "\t\t\t<dataarea name=\"flop\" size=\"0x2000\">\n"
     "\t\t\t\t<rom name=\"b.dsk\" size=\"0x2000\" crc=\"1A2B3C4D\" sha1=\"00\"/>\n"
     "\t\t\t\t<rom size=\"0x2000\" offset=\"0x2000\" loadflag=\"reload\"/>\n"
     "\t\t\t\t<rom name=\"x.dsk\" size=\"12\" crc=\"99999999\"/>\n"
     "\t\t\t</dataarea>\n"
     "\t\t\t<diskarea name=\"cdrom\"><disk name=\"b\" sha1=\"11\"/></diskarea>\n"
     "\t\t</part>\n"
     "\t</software>\n"
     "\t<software name=\"a\">\n"
     "\t\t<description>A</description>\n"
     "\t\t<part name=\"flop1\"><dataarea name=\"flop\">"
     "<rom name=\"a.dsk\" size=\"8192\" crc=\"1a2b3c4d\"/></dataarea></part>\n"
     "\t\t<part name=\"flop2\"><dataarea name=\"flop\">"
     "<rom name=\"x.dsk\" size=\"0xC\" crc=\"99999999\"/>"
     "<rom name=\"u.dsk\" size=\"0xC\" status=\"nodump\"/></dataarea></part>\n"
     "\t</software>\n"
     "\t<software name=\"c\" cloneof=\"b\"><part name=\"p\"><dataarea name=\"d\">"
     "<rom name=\"c\" crc=\"99999999\" size=\"0x00\"/></dataarea></part></software>\n"
     "</softwarelist>\n"},
    {"parents named by id: a clone before its parent, an id held twice, an id none holds",
     "<datafile><header><name>h</name></header><game name=\"c\" id=\"2\" cloneofid=\"1\">"
     "<description>C</description></game><game name=\"p\" id=\"1\"><description>P</description>"
     "</game><game name=\"q\" id=\"1\" cloneofid=\"&#x32;\"/><game name=\"r\" cloneofid=\"x\"/>"
     "</datafile>"},
    {"names with digits, dots, dashes, colons and underscores",
     "<mame><_x:y.z-1 a:b=\"1\" _c=\"2\"/><machine name=\"n\"><a-b.c_d:e>t</a-b.c_d:e>"
     "</machine></mame>"},
};

// For each entry the fast path must give up at every chunk size tried and leave games, ROMs and
// value blocks empty, so that expat can start from a clean Dat. The whole reader is then compared
// with expat's own text, be it a Dat or an error line, so an entry need not say which of the two
// it expects. Some are left to expat though they mean something plain: the hex reference 00000041
// is just A, but its leading zeros take it past six digits.
inline const Doc kGivenUp[] = {
    // Malformed: expat names the error.
    {"mismatched end tag", "<mame><machine name=\"a\"></game></mame>"},
    {"a default for a game's cloneofid in the internal subset",
     "<!DOCTYPE datafile [<!ATTLIST game cloneofid CDATA \"1\">]><datafile><game name=\"a\" id=\"1\"/>"
     "<game name=\"b\" id=\"2\"/></datafile>"},
    {"duplicate attribute", "<mame><machine name=\"a\" name=\"b\"/></mame>"},
    {"duplicate passed-over attribute", "<mame><x a=\"1\" b=\"2\" a=\"3\"/></mame>"},
    {"< in an attribute value", "<mame><machine name=\"a<b\"/></mame>"},
    {"undeclared entity", "<mame><machine name=\"a&eacute;\"/></mame>"},
    {"unterminated reference", "<mame><machine name=\"a&amp\"/></mame>"},
    {"bare &", "<mame><machine><description>a & b</description></machine></mame>"},
    {"character reference to NUL", "<mame><x a=\"&#0;\"/></mame>"},
    {"character reference to a surrogate", "<mame><x a=\"&#xD800;\"/></mame>"},
    {"character reference to U+FFFE", "<mame>&#xFFFE;</mame>"},
    {"character reference above U+10FFFF", "<mame>&#x110000;</mame>"},
    {"character reference with X", "<mame>&#X41;</mame>"},
    {"]]> in text", "<mame>a]]>b</mame>"},
    {"-- inside a comment", "<mame><!-- a -- b --></mame>"},
    {"comment ending in -", "<mame><!-- a ---></mame>"},
    {"PI named xml in the body", "<mame><?xml version=\"1.0\"?></mame>"},
    {"PI target followed by ? without >", "<mame><?pi?x?></mame>"},
    {"PI target followed by a non-blank", "<mame><?pi-x\"?></mame>"},
    {"PI named XmL in the body", "<mame><?XmL x?></mame>"},
    {"text after the root", "<mame/>x"},
    {"second root", "<mame/><mame/>"},
    {"truncated document", "<mame><machine name=\"a\">"},
    {"truncated inside a tag", "<mame><machine name=\"a"},
    {"no blank between attributes", "<mame><machine name=\"a\"cloneof=\"b\"/></mame>"},
    {"unquoted value", "<mame><machine name=a/></mame>"},
    {"wrong root", "<mamex><machine name=\"a\"/></mamex>"},
    {"several software lists in one document",
     "<softwarelists><softwarelist name=\"a\"><software name=\"s\"/></softwarelist>"
     "</softwarelists>"},
    {"CDATA after the root", "<mame/><![CDATA[x]]>"},
    {"DOCTYPE in the body", "<mame><!DOCTYPE x></mame>"},
    {"control character", "<mame><machine name=\"a\x01\"/></mame>"},
    {"overlong UTF-8", "<mame><machine name=\"\xC0\x80\"/></mame>"},
    {"overlong three-byte UTF-8", "<mame>\xE0\x80\xAF</mame>"},
    {"UTF-8 surrogate", "<mame>\xED\xA0\x80</mame>"},
    {"UTF-8 above U+10FFFF", "<mame>\xF4\x90\x80\x80</mame>"},
    {"U+FFFF as UTF-8", "<mame>\xEF\xBF\xBF</mame>"},
    {"cut UTF-8 sequence", "<mame>\xC3</mame>"},
    {"stray continuation byte", "<mame>\x80</mame>"},
    {"non-hex digit in a hex reference", "<mame><machine name=\"&#x4g;\"/></mame>"},
    {"hex reference with leading zeros past six digits",
     "<mame><machine name=\"&#x00000041;\"/></mame>"},
    {"no digit in a hex reference", "<mame><machine name=\"&#x;\"/></mame>"},
    {"non-digit in a decimal reference", "<mame><machine name=\"&#4a;\"/></mame>"},
    {"XML version 1.1", "<?xml version=\"1.1\"?><mame><machine name=\"a\"/></mame>"},
    {"XML version 2.0", "<?xml version=\"2.0\"?><mame><machine name=\"a\"/></mame>"},
    {"missing = after an attribute name", "<mame><machine name \"a\"/></mame>"},
    {"missing = before a passed-over value", "<mame><x a\"1\"/></mame>"},
    {"an attribute after />", "<mame><machine name=\"a\"><rom/ x></machine></mame>"},
    {"cut inside <!-", "<mame><!-"},
    {"cut inside <![CDA", "<mame><machine><description><![CDA"},
    {"cut after an attribute's =", "<mame><machine name="},
    {"cut inside an end tag", "<mame><machine name=\"a\"></mach"},
    {"cut before a comment's end", "<mame><!-- x --"},
    {"cut before a CDATA section's end",
     "<mame><machine><description><![CDATA[x]]"},
    {"cut inside a PI", "<mame><?pi x ?"},
    {"cut inside an entity reference", "<mame><machine name=\"a&am"},
    {"cut inside a character reference in text",
     "<mame><machine name=\"a\"><description>a&#x4"},
    {"bad prolog", "<?xml version=\"1.0\"?><!DOCTYPE mame [ <!ELEMENT> ]><mame/>"},
    // Well-formed, yet left to expat.
    {"Latin-1 encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><mame><machine "
                         "name=\"caf\xE9\"/></mame>"},
    {"standalone declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><mame/>"},
    {"declared entity",
     "<!DOCTYPE mame [<!ENTITY e \"E\">]><mame><machine name=\"&e;\"/></mame>"},
    {"default for a kept attribute",
     "<!DOCTYPE mame [<!ATTLIST rom crc CDATA \"00000000\">]>"
     "<mame><machine name=\"m\"><rom name=\"r\"/></machine></mame>"},
    {"non-CDATA type for a kept attribute",
     "<!DOCTYPE mame [<!ATTLIST machine name NMTOKEN #REQUIRED>]>"
     "<mame><machine name=\" m \"/></mame>"},
    {"parameter entity reference",
     "<!DOCTYPE mame SYSTEM \"x.dtd\" [%p;]><mame><machine name=\"m\"/></mame>"},
    {"raw tab and line end in a kept value",
     "<mame><machine name=\"a\tb\r\nc\"><rom name=\"x\ny\"/></machine></mame>"},
    {"non-ASCII name", "<mame><machine name=\"a\"><d\xC3\xA9 x=\"1\"/></machine></mame>"},
    {"depth beyond the stack", ""},
};


// The documents of kGivenUp, with the one made here by its label.
inline std::string givenUpText(const Doc& doc) {
  // The label is turned into a string so that its characters are compared; two char pointers would
  // be compared by address. The entry's own xml is not used for this label. The same words stand
  // in the kGivenUp entry and in the test GivesUpAndExpatDecides, so a new wording has to go into
  // all three places.
  if (std::string(doc.label) != "depth beyond the stack") return doc.xml;
  std::string xml = "<mame>";
  // With mame around them, 300 nested elements make 301 open at once. The number has to stay above
  // the depth the fast path can hold, or it would read the document to the end and no longer give
  // up.
  for (int i = 0; i < 300; ++i) xml += "<e>";
  // Closing each element keeps the document well-formed, so depth is the one reason to give up.
  // Left open, it would be given up as truncated even by a scan with room for all the levels.
  for (int i = 0; i < 300; ++i) xml += "</e>";
  return xml + "</mame>";
}

}  // namespace xml_test

#endif  // ROMDELTA_TESTS_LISTING_XML_XML_TEST_DOCUMENTS_H_
