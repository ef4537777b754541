// Listings written in UTF-16 give the reports of the same listings in
// UTF-8, byte for byte: the example listings are converted with iconv
// (Windows: MultiByteToWideChar) to UTF-16LE and UTF-16BE, with a byte-order mark and (XML only: listinfo
// text is told UTF-16 by its mark alone) without one, and every mode's
// console and romdelta.log are those of the UTF-8 originals. A malformed
// document, or one that would lose an entity, gives the same message and
// line in UTF-16 as in UTF-8. So do such listings in a zip or an xz file.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

// The UTF-8 text in the encoding, through iconv(3) (Windows: the system's
// MultiByteToWideChar, little-endian, its bytes swapped for UTF-16BE); a
// byte-order mark is written as the character U+FEFF in the encoding.
std::string convert(const std::string& utf8, const char* encoding, bool mark) {
  const std::string in = (mark ? "\xEF\xBB\xBF" : "") + utf8;
#ifdef _WIN32
  const int size = static_cast<int>(in.size());
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
  if (units <= 0 && size > 0) throw std::runtime_error("MultiByteToWideChar failed");
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in.data(), size, wide.data(), units);
  const bool bigEndian = std::string(encoding) == "UTF-16BE";
  std::string out;
  for (wchar_t unit : wide) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>((unit >> 8) & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
#else
  iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string out(in.size() * 4 + 8, '\0');
  char* from = const_cast<char*>(in.data());
  size_t fromLeft = in.size();
  char* to = out.data();
  size_t toLeft = out.size();
  const size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || fromLeft != 0) throw std::runtime_error("iconv failed");
  out.resize(out.size() - toLeft);
  return out;
#endif
}

struct Encoding {
  const char* name;
  const char* iconvName;
  bool mark;
  bool listinfoToo;  // listinfo text is told UTF-16 by its mark alone
};

void PrintTo(const Encoding& e, std::ostream* os) { *os << e.name; }

const Encoding kEncodings[] = {
    {"LittleEndianWithMark", "UTF-16LE", true, true},
    {"BigEndianWithMark", "UTF-16BE", true, true},
    {"LittleEndianWithoutMark", "UTF-16LE", false, false},
    {"BigEndianWithoutMark", "UTF-16BE", false, false},
};

class Utf16Listing : public testing::TestWithParam<Encoding> {};

// Runs every mode on old/new in dir; returns each run's console and log.
std::vector<std::string> runEveryMode(const std::string& dir, const std::string& oldName,
                                      const std::string& newName) {
  std::vector<std::string> results;
  for (const char* option : {"", "-v", "-m", "-s", "-n"}) {
    std::vector<std::string> args = {oldName, newName};
    if (*option) args.insert(args.begin(), option);
    RunResult r = runRomdelta(args, dir);
    results.push_back(std::string(option) + " status " + std::to_string(r.status) + "\n" + r.out +
                      r.err + "--- log\n" + readFile(dir + "/romdelta.log"));
  }
  return results;
}

}  // namespace

TEST_P(Utf16Listing, GivesTheReportsOfTheUtf8Listing) {
  const Encoding& e = GetParam();
  std::vector<std::pair<std::string, std::string>> pairs = {{"old.xml", "new.xml"},
                                                            {"old.xml", "new.dat"}};
  if (e.listinfoToo) pairs.push_back({"old.dat", "new.dat"});
  for (const auto& [oldName, newName] : pairs) {
    SCOPED_TRACE(oldName + " " + newName);
    ScopedTempDir utf8, utf16;
    for (const std::string& name : {oldName, newName}) {
      const std::string text = readFile(sourcePath("examples/" + name));
      writeFile(utf8.path + "/" + name, text);
      const bool listinfo = name.size() > 4 && name.substr(name.size() - 4) == ".dat";
      writeFile(utf16.path + "/" + name,
                listinfo && !e.listinfoToo ? text : convert(text, e.iconvName, e.mark));
    }
    const std::vector<std::string> expected = runEveryMode(utf8.path, oldName, newName);
    const std::vector<std::string> got = runEveryMode(utf16.path, oldName, newName);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
    EXPECT_NE(expected[0].find("Report has been written"), std::string::npos) << expected[0];
  }
}

// The same listings packed as zip and as xz: told by their decompressed
// bytes, which the XML reader parses as they come.
TEST_P(Utf16Listing, ArchivedGiveTheReportsOfTheUtf8Listing) {
  const Encoding& e = GetParam();
  std::vector<std::pair<std::string, std::string>> pairs = {{"old.xml", "new.xml"}};
  if (e.listinfoToo) pairs.push_back({"old.dat", "new.dat"});
  for (const Packing packing : {Packing::kZip, Packing::kXz}) {
    const std::string suffix = packing == Packing::kZip ? ".zip" : ".xz";
    for (const auto& [oldName, newName] : pairs) {
      SCOPED_TRACE(oldName + " " + newName + " " + suffix);
      ScopedTempDir utf8, utf16;
      for (const std::string& name : {oldName, newName}) {
        const std::string text = readFile(sourcePath("examples/" + name));
        writeFile(utf8.path + "/" + name + suffix, packOne(packing, name, text));
        writeFile(utf16.path + "/" + name + suffix,
                  packOne(packing, name, convert(text, e.iconvName, e.mark)));
      }
      const std::vector<std::string> expected =
          runEveryMode(utf8.path, oldName + suffix, newName + suffix);
      const std::vector<std::string> got = runEveryMode(utf16.path, oldName + suffix, newName + suffix);
      ASSERT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
      EXPECT_NE(expected[0].find("Report has been written"), std::string::npos) << expected[0];
    }
  }
}

TEST_P(Utf16Listing, FailingDocumentGivesTheMessageAndLineOfItsUtf8) {
  const Encoding& e = GetParam();
  const std::string text = readFile(sourcePath("examples/new.xml"));
  const std::string failing[] = {
      // Blank lines before the document count (after a mark: without one,
      // the first character must be the "<"); then a start tag left open.
      (e.mark ? "\n\r\n" : "") + text.substr(0, text.find("</mame>")) + "<rom name=\"a\"\n",
      // An entity that only the external subset could declare would be
      // lost from the name.
      "<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>\n<game name=\"g\">\n"
      "<rom name=\"caf&eacute;\" crc=\"00000001\"/></game>\n</datafile>\n",
  };
  for (const std::string& utf8 : failing) {
    ScopedTempDir dir;
    writeFile(dir.path + "/a.xml", utf8);
    writeFile(dir.path + "/b.xml", convert(utf8, e.iconvName, e.mark));
    const RunResult a = runRomdelta({"a.xml", "a.xml"}, dir.path);
    const RunResult b = runRomdelta({"b.xml", "b.xml"}, dir.path);
    ASSERT_EQ(a.status, 1);
    EXPECT_NE(a.out.find("Error reading a.xml: line "), std::string::npos) << a.out;
    std::string expected = a.out;
    for (size_t at; (at = expected.find("a.xml")) != std::string::npos;) expected[at] = 'b';
    EXPECT_EQ(b.out, expected);
    EXPECT_EQ(b.status, 1);
  }
}

// Under an external subset, entities of names beyond ASCII (of two and
// three bytes in UTF-8), in tags that hold a character of four (a pair of
// surrogates in UTF-16), are told declared or not as in UTF-8: a UTF-16
// listing whose references are
// all declared loads the games of its UTF-8 original (no differences), and
// one with an undeclared reference fails with the same message and line.
TEST_P(Utf16Listing, EntitiesOfNamesBeyondAsciiAreGuardedAsInUtf8) {
  const Encoding& e = GetParam();
  const std::string head =
      "<!DOCTYPE datafile SYSTEM \"datafile.dtd\" [\n"
      "<!ENTITY \xC3\xA9 \"e\"><!ENTITY \xE2\x84\xAA \"K\">\n"
      "]>\n<datafile>\n";
  const std::string declared = head +
                               "<game name=\"caf&\xC3\xA9;-\xC3\xBC\">"
                               "<rom name=\"&\xE2\x84\xAA;\xF0\x9F\x98\x80\" "
                               "crc=\"00000001\"/></game>\n</datafile>\n";
  const std::string undeclared =
      head + "<game name=\"g\">\n<rom name=\"&\xC3\xBC;\" crc=\"00000001\"/></game>\n</datafile>\n";
  ScopedTempDir dir;
  writeFile(dir.path + "/a.xml", declared);
  writeFile(dir.path + "/b.xml", convert(declared, e.iconvName, e.mark));
  const RunResult same = runRomdelta({"a.xml", "b.xml"}, dir.path);
  EXPECT_EQ(same.out, kBanner + "Loading a.xml... 1 games (1 ROMs)\n"
                                "Loading b.xml... 1 games (1 ROMs)\n\nNo differences found\n");
  EXPECT_EQ(same.status, 0);

  writeFile(dir.path + "/a.xml", undeclared);
  writeFile(dir.path + "/b.xml", convert(undeclared, e.iconvName, e.mark));
  const RunResult a = runRomdelta({"a.xml", "a.xml"}, dir.path);
  const RunResult b = runRomdelta({"b.xml", "b.xml"}, dir.path);
  EXPECT_EQ(a.out, kBanner + "Loading a.xml...\nError reading a.xml: line 6: undefined entity\n");
  std::string expected = a.out;
  for (size_t at; (at = expected.find("a.xml")) != std::string::npos;) expected[at] = 'b';
  EXPECT_EQ(b.out, expected);
  EXPECT_EQ(b.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Utf16Listing, testing::ValuesIn(kEncodings),
                         [](const testing::TestParamInfo<Encoding>& info) {
                           return std::string(info.param.name);
                         });
