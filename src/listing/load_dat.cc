// Loading a listing file: the front door's one path from a file name to an
// indexed Dat and its console lines.
//
// loadDat opens the file, prints "Loading %s..." and reads the listing's
// first bytes to tell its format (listing_format.h). XML goes to the XML
// reader with the open file, which it reads on from there (and, a regular
// file, again from its start when its fast path gives up). Listinfo text
// is mapped when
// the file is regular and non-empty, and read whole into dat.text
// otherwise (a pipe, the bytes already taken included), then handed to the
// listinfo reader. Every failure releases the Dat, ends the pending
// "Loading" line and prints one message; success ends it with the counts.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "listing/listinfo/listinfo_reader.h"
#include "listing/listing.h"
#include "listing/listing_bytes.h"
#include "listing/listing_format.h"
#include "listing/xml/xml_reader.h"

namespace {

// Ends the "Loading" console line with the counts; "neogeo" games and
// three ROMs for each are left out.
int printCounts(const Dat& dat, FILE* console) {
  std::fprintf(console, " %lld games (%lld ROMs)\n",
              static_cast<long long>(dat.gameCount - dat.neogeoCount),
              static_cast<long long>(dat.romCount - 3 * dat.neogeoCount));
  return 0;
}

// Ends the pending "Loading" line with the reason an XML listing failed.
int printXmlFailure(const Dat& dat, const XmlError& error, FILE* console) {
  if (error.readError)
    std::fprintf(console, "\nError reading %s\n", dat.fileName.c_str());
  else if (error.noMemory)
    std::fprintf(console, "\nFailed to allocate memory for dat\n");
  else
    std::fprintf(console, "\nError reading %s: line %ld: %s\n", dat.fileName.c_str(), error.line,
                error.message);
  return 1;
}

}  // namespace

void parseListingText(Dat& dat) { readListinfo(dat, dat.text.get(), dat.textSize); }

void parseListing(Dat& dat, std::string_view text) {
  dat.text.reset(new char[text.size() ? text.size() : 1]);
  if (!text.empty()) std::memcpy(dat.text.get(), text.data(), text.size());
  dat.textSize = text.size();
  parseListingText(dat);
}

int initDat(Dat& dat, std::string_view fileName) {
  dat = Dat();
  dat.fileName = std::string(fileName);
  FILE* f = std::fopen(dat.fileName.c_str(), "r");
  if (!f || isDirectory(f)) {
    if (f) std::fclose(f);
    std::printf("Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  std::fclose(f);
  return 0;
}

int loadDat(Dat& dat, FILE* console) {
  FILE* f = std::fopen(dat.fileName.c_str(), "r");
  if (!f) {
    std::fprintf(console, "Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  std::fprintf(console, "Loading %s...", dat.fileName.c_str());
  std::fflush(console);
  std::string start;  // the bytes that tell XML from listinfo text
  if (readListingStart(f, start)) {
    XmlError error;
    const int failed = readXmlListing(dat, f, isRegularFile(f), start, error);
    std::fclose(f);
    return failed ? printXmlFailure(dat, error, console) : printCounts(dat, console);
  }
  // The mapping holds the whole file, the start included.
  const bool mapped = mapFile(f, dat);
  ReadResult result = mapped ? ReadResult::kOk : readAll(f, dat, start);
  std::fclose(f);
  if (result == ReadResult::kOk) {
    try {
      if (mapped)
        readListinfo(dat, dat.mapping.get(), dat.mapping.get_deleter().size);
      else
        parseListingText(dat);
    } catch (const std::bad_alloc&) {
      result = ReadResult::kNoMemory;
    }
  }
  if (result != ReadResult::kOk) {
    freeDat(dat);
    if (result == ReadResult::kReadError)
      std::fprintf(console, "\nError reading %s\n", dat.fileName.c_str());
    else
      std::fprintf(console, "\nFailed to allocate memory for dat\n");
    return 1;
  }
  return printCounts(dat, console);
}
