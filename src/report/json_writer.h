// A JSON document written as it is made, value by value, into a stream.
//
// The document is laid out as the JSON library lays out a value dumped
// with an indent of two: each member and element on a line of its own,
// indented two blanks per level, "key": value, empty containers as {} and
// []. The layout (brackets, commas, line ends, indentation) is written
// here; every string and number is written by the library's serializer,
// the one its dump uses, so nothing of JSON's escaping or number forms is
// made by hand. A string value is a listing's bytes taken as UTF-8, bytes
// that are not UTF-8 as ISO-8859-1 characters (appendUtf8Text), so every
// document is valid UTF-8 whatever the listings hold.
//
// The text goes into one buffer, which only grows, handed to the stream
// whenever it passes a size (flushJson) and at the end (finishJson); nothing is allocated per value.
// A document uses a few dozen keys over and over: each is serialized once,
// the first time it is written, and its text kept for the later times.
// A writer refers to its own buffer and so never moves.
#ifndef ROMDELTA_REPORT_JSON_WRITER_H_
#define ROMDELTA_REPORT_JSON_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

struct JsonWriter {
  explicit JsonWriter(FILE* stream);
  // A writer of one value that belongs at this depth of another document
  // (an element of an array at depth - 1, say), written apart and spliced
  // into that document later (beginJsonSplice): its first bracket comes
  // without a separator and its lines are indented for that depth.
  JsonWriter(FILE* stream, int depth);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  static constexpr int kMaxDepth = 16;
  FILE* out;
  std::string text;       // written but not yet handed to the stream
  nlohmann::detail::serializer<nlohmann::json> serializer;
  // The values handed to the serializer, one of each type, so that none
  // changes type (and gives up its storage) from one value to the next.
  nlohmann::json textValue = nlohmann::json::string_t();
  nlohmann::json numberValue = nlohmann::json::number_integer_t(0);
  const nlohmann::json trueValue = true;
  const nlohmann::json falseValue = false;
  const nlohmann::json nullValue = nullptr;
  // Each key written so far and its serialized text.
  struct Key {
    std::string name;
    std::string text;
  };
  std::vector<Key> keys;
  int depth = 0;
  bool afterKey = false;
  bool hasMembers[kMaxDepth + 1] = {};
};

void beginJsonObject(JsonWriter& w);
void endJsonObject(JsonWriter& w);
void beginJsonArray(JsonWriter& w);
void endJsonArray(JsonWriter& w);
// The key of the next member of the object being written.
void writeJsonKey(JsonWriter& w, std::string_view key);
// A string value from a listing's bytes (see above).
void writeJsonText(JsonWriter& w, std::string_view bytes);
void writeJsonNumber(JsonWriter& w, int64_t value);
void writeJsonBool(JsonWriter& w, bool value);
void writeJsonNull(JsonWriter& w);
// A string value, or null when it is empty.
void writeJsonTextOrNull(JsonWriter& w, std::string_view bytes);

// Starts a value whose text was written apart by a writer made for this
// depth: writes the separator before it and hands all text to the stream,
// which the caller then gives the value's bytes.
void beginJsonSplice(JsonWriter& w);

// Hands the text to the stream once it is large.
void flushJson(JsonWriter& w);

// Hands all the text to the stream; at the end of a document (depth 0)
// after its last line end.
void finishJson(JsonWriter& w);

#endif  // ROMDELTA_REPORT_JSON_WRITER_H_
