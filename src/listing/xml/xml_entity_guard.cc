// See xml_entity_guard.h. A well-formed start tag holds "&" only as the
// start of a reference "&name;" or "&#...;", so each "&" is followed by a
// name and ";".
#include "listing/xml/xml_entity_guard.h"

namespace {

bool isPredefined(std::string_view name) {
  return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

}  // namespace

bool hasUndeclaredEntity(const XmlEntityGuard& guard, std::string_view rawTag) {
  if (rawTag.size() < 2 || rawTag[0] != '<' || rawTag[1] == '\0') return false;  // UTF-16
  for (size_t at = rawTag.find('&'); at != std::string_view::npos; at = rawTag.find('&', at + 1)) {
    size_t end = rawTag.find(';', at);
    if (end == std::string_view::npos) return false;
    std::string_view name = rawTag.substr(at + 1, end - at - 1);
    if (name.empty() || name[0] == '#' || isPredefined(name)) continue;
    if (guard.declared.find(name) == guard.declared.end()) return true;
  }
  return false;
}
