// The JSON writer's layout, written out by hand as the JSON library lays
// out a value dumped with an indent of two: members and elements on lines
// of their own, empty containers as {} and [], the document ending with a
// line end; and string values taken from listing bytes as UTF-8 (bytes
// that are not UTF-8 as ISO-8859-1), escaped by the library.
#include <gtest/gtest.h>

#include <string>

#include "report/json_writer.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;

TEST(JsonWriter, NestedAndEmptyContainersScalarsAndNulls) {
  const std::string text = captureLog([](FILE* out) {
    JsonWriter w(out);
    beginJsonObject(w);
    writeJsonKey(w, "empty-array");
    beginJsonArray(w);
    endJsonArray(w);
    writeJsonKey(w, "empty-object");
    beginJsonObject(w);
    endJsonObject(w);
    writeJsonKey(w, "list");
    beginJsonArray(w);
    writeJsonNumber(w, -12);
    writeJsonNumber(w, 9007199254740993);
    beginJsonObject(w);
    writeJsonKey(w, "none");
    writeJsonTextOrNull(w, "");
    writeJsonKey(w, "some");
    writeJsonTextOrNull(w, "x");
    endJsonObject(w);
    beginJsonArray(w);
    endJsonArray(w);
    endJsonArray(w);
    writeJsonKey(w, "yes");
    writeJsonBool(w, true);
    writeJsonKey(w, "no");
    writeJsonBool(w, false);
    writeJsonKey(w, "null");
    writeJsonNull(w);
    endJsonObject(w);
    finishJson(w);
  });
  EXPECT_EQ(text,
            "{\n"
            "  \"empty-array\": [],\n"
            "  \"empty-object\": {},\n"
            "  \"list\": [\n"
            "    -12,\n"
            "    9007199254740993,\n"
            "    {\n"
            "      \"none\": null,\n"
            "      \"some\": \"x\"\n"
            "    },\n"
            "    []\n"
            "  ],\n"
            "  \"yes\": true,\n"
            "  \"no\": false,\n"
            "  \"null\": null\n"
            "}\n");
}

// A value written apart for depth 2 and spliced into an array there reads
// as if the outer writer had written it.
TEST(JsonWriter, ValuesWrittenApartAndSplicedIn) {
  const auto part = [](int n) {
    return captureLog([n](FILE* out) {
      JsonWriter w(out, 2);
      beginJsonObject(w);
      writeJsonKey(w, "n");
      writeJsonNumber(w, n);
      writeJsonKey(w, "list");
      beginJsonArray(w);
      writeJsonText(w, "a");
      endJsonArray(w);
      endJsonObject(w);
      finishJson(w);
    });
  };
  const std::string first = part(1), second = part(2);
  const std::string text = captureLog([&](FILE* out) {
    JsonWriter w(out);
    beginJsonObject(w);
    writeJsonKey(w, "parts");
    beginJsonArray(w);
    for (const std::string* p : {&first, &second}) {
      beginJsonSplice(w);
      std::fwrite(p->data(), 1, p->size(), out);
    }
    endJsonArray(w);
    writeJsonKey(w, "after");
    writeJsonNull(w);
    endJsonObject(w);
    finishJson(w);
  });
  EXPECT_EQ(text,
            "{\n"
            "  \"parts\": [\n"
            "    {\n"
            "      \"n\": 1,\n"
            "      \"list\": [\n"
            "        \"a\"\n"
            "      ]\n"
            "    },\n"
            "    {\n"
            "      \"n\": 2,\n"
            "      \"list\": [\n"
            "        \"a\"\n"
            "      ]\n"
            "    }\n"
            "  ],\n"
            "  \"after\": null\n"
            "}\n");
}

TEST(JsonWriter, StringsAreUtf8AndEscaped) {
  const struct {
    const char* bytes;
    const char* json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
      {"\x01\x1F\x7F", "\"\\u0001\\u001f\x7F\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"caf\xE9", "\"caf\xC3\xA9\""},                    // ISO-8859-1
      {"\xFF\xC3", "\"\xC3\xBF\xC3\x83\""},              // no sequence begins at either
      {"\xC3\xA9\xA9", "\"\xC3\xA9\xC2\xA9\""},          // a lone continuation byte
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},  // a surrogate is no UTF-8
      {"\xEF\xBF\xBF", "\"\xEF\xBF\xBF\""},              // U+FFFF is a JSON character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string text = captureLog([&](FILE* out) {
      JsonWriter w(out);
      writeJsonText(w, c.bytes);
      finishJson(w);
    });
    EXPECT_EQ(text, std::string(c.json) + "\n");
  }
}

}  // namespace
