// See json_writer.h. A member or element is preceded by a comma when its
// container already has one, then by a line end and the indentation of its
// level; a value after a key follows the key's ": " directly. A container
// that got no member closes on its own line's bracket ({} or []).
#include "report/json_writer.h"

#include <algorithm>

#include "report/report.h"

namespace {

constexpr size_t kFlushSize = 1 << 16;
constexpr unsigned kIndentStep = 2;

// The next member or element of the open container: comma, line end,
// indentation.
void newMember(JsonWriter& w) {
  if (w.hasMembers[w.depth]) w.text += ',';
  w.hasMembers[w.depth] = true;
  w.text += '\n';
  w.text.append(kIndentStep * static_cast<size_t>(w.depth), ' ');
}

void beforeValue(JsonWriter& w) {
  if (w.afterKey)
    w.afterKey = false;
  else if (w.depth > 0)
    newMember(w);
}

void dump(JsonWriter& w, const nlohmann::json& value) { w.serializer.dump(value, false, false, 0); }

void open(JsonWriter& w, char bracket) {
  beforeValue(w);
  w.text += bracket;
  ++w.depth;
  w.hasMembers[w.depth] = false;
}

void close(JsonWriter& w, char bracket) {
  const bool had = w.hasMembers[w.depth];
  --w.depth;
  if (had) {
    w.text += '\n';
    w.text.append(kIndentStep * static_cast<size_t>(w.depth), ' ');
  }
  w.text += bracket;
}

void dumpString(JsonWriter& w, std::string_view bytes) {
  nlohmann::json::string_t& text = w.textValue.get_ref<nlohmann::json::string_t&>();
  text.clear();
  appendUtf8Text(text, bytes);
  dump(w, w.textValue);
}

}  // namespace

JsonWriter::JsonWriter(FILE* stream)
    : out(stream), serializer(nlohmann::detail::output_adapter<char>(text), ' ') {}

JsonWriter::JsonWriter(FILE* stream, int nested) : JsonWriter(stream) {
  depth = nested;
  afterKey = true;  // no separator before its first bracket
}

void beginJsonSplice(JsonWriter& w) {
  beforeValue(w);
  std::fwrite(w.text.data(), 1, w.text.size(), w.out);
  w.text.clear();
}

void beginJsonObject(JsonWriter& w) { open(w, '{'); }
void endJsonObject(JsonWriter& w) { close(w, '}'); }
void beginJsonArray(JsonWriter& w) { open(w, '['); }
void endJsonArray(JsonWriter& w) { close(w, ']'); }

void writeJsonKey(JsonWriter& w, std::string_view key) {
  newMember(w);
  auto known = std::find_if(w.keys.begin(), w.keys.end(), [key](const JsonWriter::Key& k) { return k.name == key; });
  if (known == w.keys.end()) {
    const size_t start = w.text.size();
    dumpString(w, key);
    w.keys.push_back({std::string(key), w.text.substr(start)});
  } else {
    w.text += known->text;
  }
  w.text += ": ";
  w.afterKey = true;
}

void writeJsonText(JsonWriter& w, std::string_view bytes) {
  beforeValue(w);
  dumpString(w, bytes);
}

void writeJsonTextOrNull(JsonWriter& w, std::string_view bytes) {
  if (bytes.empty())
    writeJsonNull(w);
  else
    writeJsonText(w, bytes);
}

void writeJsonNumber(JsonWriter& w, int64_t value) {
  beforeValue(w);
  w.numberValue = static_cast<nlohmann::json::number_integer_t>(value);
  dump(w, w.numberValue);
}

void writeJsonBool(JsonWriter& w, bool value) {
  beforeValue(w);
  dump(w, value ? w.trueValue : w.falseValue);
}

void writeJsonNull(JsonWriter& w) {
  beforeValue(w);
  dump(w, w.nullValue);
}

void flushJson(JsonWriter& w) {
  if (w.text.size() < kFlushSize) return;
  std::fwrite(w.text.data(), 1, w.text.size(), w.out);
  w.text.clear();
}

void finishJson(JsonWriter& w) {
  if (w.depth == 0) w.text += '\n';
  std::fwrite(w.text.data(), 1, w.text.size(), w.out);
  w.text.clear();
}
