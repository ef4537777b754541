// See xml_fast_prolog.h. The callbacks only raise flags and stop the
// parser; the root's start tag stops it too, at the offset wanted. Expat
// does not report every parameter-entity reference it passes over, so any
// "%" before the root gives up as well.
#include "listing/xml/xml_fast_prolog.h"

#include <expat.h>
#include <strings.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// Expat scans a token that a chunk leaves unfinished again with each
// chunk; a longer prolog (MAME's is some kilobytes) is left to the reader
// proper, so this pass stays linear.
constexpr uint64_t kMaxPrologBytes = uint64_t{4} << 20;

struct PrologScan {
  XML_Parser parser = nullptr;
  bool giveUp = false;
  bool rootFound = false;
  uint64_t rootIndex = 0;
};

void giveUp(PrologScan& s) {
  s.giveUp = true;
  XML_StopParser(s.parser, XML_FALSE);
}

bool is(const XML_Char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool isKept(const XML_Char* element, const XML_Char* attribute) {
  if (is(element, "machine") || is(element, "game"))
    return is(attribute, "name") || is(attribute, "cloneof") || is(attribute, "id") ||
           is(attribute, "cloneofid") || is(attribute, "romof");
  if (is(element, "device_ref")) return is(attribute, "name");
  if (is(element, "rom"))
    return is(attribute, "name") || is(attribute, "merge") || is(attribute, "size") ||
           is(attribute, "crc");
  return false;
}

void XMLCALL onXmlDecl(void* data, const XML_Char* version, const XML_Char* encoding,
                       int standalone) {
  PrologScan& s = *static_cast<PrologScan*>(data);
  if (!version || !is(version, "1.0") || (encoding && strcasecmp(encoding, "UTF-8") != 0) ||
      standalone != -1)
    giveUp(s);
}

void XMLCALL onEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                      const XML_Char*, const XML_Char*, const XML_Char*) {
  giveUp(*static_cast<PrologScan*>(data));
}

void XMLCALL onSkipped(void* data, const XML_Char*, int) {
  giveUp(*static_cast<PrologScan*>(data));
}

void XMLCALL onAttlist(void* data, const XML_Char* element, const XML_Char* attribute,
                       const XML_Char* type, const XML_Char* dflt, int) {
  if (isKept(element, attribute) && (dflt || !type || !is(type, "CDATA")))
    giveUp(*static_cast<PrologScan*>(data));
  // The BIOS and device marks are read as "yes" or not: a default of "no"
  // (MAME's own) changes nothing, any other default is left to expat.
  if ((is(element, "machine") || is(element, "game")) &&
      (is(attribute, "isbios") || is(attribute, "isdevice")) && dflt && !is(dflt, "no"))
    giveUp(*static_cast<PrologScan*>(data));
}

void XMLCALL onStart(void* data, const XML_Char*, const XML_Char**) {
  PrologScan& s = *static_cast<PrologScan*>(data);
  if (s.giveUp) return;
  s.rootFound = true;
  s.rootIndex = static_cast<uint64_t>(XML_GetCurrentByteIndex(s.parser));
  XML_StopParser(s.parser, XML_FALSE);
}

}  // namespace

PrologResult findXmlRoot(XmlSource& source, uint64_t docStart, size_t chunkBytes,
                         uint64_t& rootOffset) {
  if (chunkBytes > (size_t{1} << 30)) chunkBytes = size_t{1} << 30;
  std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunkBytes]);
  if (!chunk) return PrologResult::kNoMemory;
  if (!seekSource(source, docStart)) return PrologResult::kReadError;
  PrologScan s;
  s.parser = XML_ParserCreate(nullptr);
  if (!s.parser) return PrologResult::kNoMemory;
  XML_SetUserData(s.parser, &s);
  XML_SetXmlDeclHandler(s.parser, onXmlDecl);
  XML_SetEntityDeclHandler(s.parser, onEntity);
  XML_SetSkippedEntityHandler(s.parser, onSkipped);
  XML_SetAttlistDeclHandler(s.parser, onAttlist);
  XML_SetStartElementHandler(s.parser, onStart);
  PrologResult result = PrologResult::kGiveUp;
  uint64_t fed = 0;
  uint64_t firstPercent = UINT64_MAX;  // a parameter-entity reference may start there
  for (;;) {
    bool error = false;
    size_t got = readSource(source, chunk.get(), chunkBytes, error);
    if (error) {
      result = PrologResult::kReadError;
      break;
    }
    bool final = got < chunkBytes;
    const void* percent = firstPercent == UINT64_MAX ? std::memchr(chunk.get(), '%', got) : nullptr;
    if (percent) firstPercent = fed + static_cast<uint64_t>(static_cast<const char*>(percent) - chunk.get());
    fed += got;
    if (XML_Parse(s.parser, chunk.get(), static_cast<int>(got), final) != XML_STATUS_OK) {
      if (s.rootFound && !s.giveUp && firstPercent >= s.rootIndex) {
        rootOffset = docStart + s.rootIndex;
        result = PrologResult::kRoot;
      }
      break;
    }
    if (final || fed >= kMaxPrologBytes) break;
  }
  XML_ParserFree(s.parser);
  return result;
}
