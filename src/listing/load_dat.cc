// Loading a listing file: the front door's one path from a file name to an
// indexed Dat and its console lines.
//
// Every file is opened in binary mode on every platform: the readers strip
// CR themselves, and text mode (Windows) would turn CR LF into LF and stop
// at a ^Z byte, so that the XML reader's offsets no longer match the file.
//
// initDat finds what the name means: a pipe, which it leaves for loadDat
// to open, a file, or a member of an archive
// (member_path.h), which it checks is there (archived_listing.h). loadDat
// opens the file, prints "Loading %s..." and reads the listing's first
// bytes to tell its kind (listing_kind.h): an archive or a compressed
// file goes to archived_listing.h, which decompresses it and hands the
// bytes to the reader of their format; else they tell its format
// (listing_format.h). XML goes to the XML
// reader with the open file, which it reads on from there (and, a regular
// file, again from its start when its fast path gives up). Listinfo text
// is mapped when
// the file is regular and non-empty, and read whole into dat.text
// otherwise (a pipe, the bytes already taken included), then handed to the
// listinfo reader. Every failure releases the Dat, ends the pending
// "Loading" line and prints one message; success ends it with the counts.
// Each console line goes through printConsole: to standard output (the "Loading"
// line flushed at once, so that it shows while the listing loads), or
// appended to the caller's HeldLines.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "listing/archived_listing.h"
#include "listing/listinfo/listinfo_reader.h"
#include "listing/listing.h"
#include "listing/listing_bytes.h"
#include "listing/listing_format.h"
#include "listing/listing_kind.h"
#include "listing/member_path.h"
#include "listing/xml/xml_reader.h"

void printConsole(HeldLines* held, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!held) {
    std::vprintf(format, args);
    va_end(args);
    return;
  }
  va_list again;
  va_copy(again, args);
  char line[256];
  const int length = std::vsnprintf(line, sizeof line, format, args);
  try {
    if (length < 0) {
      held->lost = true;
    } else if (static_cast<size_t>(length) < sizeof line) {
      held->text.append(line, static_cast<size_t>(length));
    } else {
      const size_t start = held->text.size();
      held->text.resize(start + static_cast<size_t>(length) + 1);
      std::vsnprintf(held->text.data() + start, static_cast<size_t>(length) + 1, format, again);
      held->text.resize(start + static_cast<size_t>(length));
    }
  } catch (const std::bad_alloc&) {
    held->lost = true;
  }
  va_end(again);
  va_end(args);
}

namespace {

// Ends the "Loading" console line with the counts; "neogeo" games and
// three ROMs for each are left out.
int printCounts(const Dat& dat, HeldLines* held) {
  printConsole(held, " %lld games (%lld ROMs)\n",
              static_cast<long long>(dat.gameCount - dat.neogeoCount),
              static_cast<long long>(dat.romCount - 3 * dat.neogeoCount));
  return 0;
}

// Ends the pending "Loading" line with the reason an XML listing failed.
int printXmlFailure(const Dat& dat, const XmlError& error, HeldLines* held) {
  if (error.readError)
    printConsole(held, "\nError reading %s\n", dat.fileName.c_str());
  else if (error.noMemory)
    printConsole(held, "\nFailed to allocate memory for dat\n");
  else
    printConsole(held, "\nError reading %s: line %ld: %s\n", dat.fileName.c_str(), error.line,
                error.message);
  return 1;
}

// Whether the path names a FIFO (a named pipe, or a process substitution's
// /dev/fd entry). Opening one for the test open and closing it again would
// let a writer that has written everything finish, and its bytes would be
// gone before loadDat opens it: a pipe is opened once, by loadDat.
bool namesPipe(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_fifo(std::filesystem::status(std::filesystem::path(path), error));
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
  if (namesPipe(dat.fileName)) return 0;
  FILE* f = std::fopen(dat.fileName.c_str(), "rb");
  if (!f || isDirectory(f)) {
    if (f) std::fclose(f);
    f = nullptr;
    MemberPath split;
    if (splitMemberPath(dat.fileName, split)) {
      dat.openPath = split.file;
      dat.member = split.member;
      f = std::fopen(dat.openPath.c_str(), "rb");
    }
    if (!f) {
      std::printf("Error opening %s\n", dat.fileName.c_str());
      return 1;
    }
  }
  const int failed = testOpenListingFile(dat, f);
  std::fclose(f);
  return failed;
}

int loadDat(Dat& dat, HeldLines* held) {
  FILE* f = std::fopen(listingFilePath(dat).c_str(), "rb");
  if (!f) {
    printConsole(held, "Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  printConsole(held, "Loading %s...", dat.fileName.c_str());
  if (!held) std::fflush(stdout);
  std::string start;  // the bytes that tell the kind of file, and XML from listinfo text
  const bool xml = readListingStart(f, start);
  if (!xml && start.size() == 1) {  // no blank or mark first: it may be an archive
    start.resize(kListingKindBytes);
    start.resize(1 + std::fread(start.data() + 1, 1, kListingKindBytes - 1, f));
    const ListingKind kind = listingKindOf(start);
    if (kind != ListingKind::kPlain) {
      const int failed = loadArchivedListing(dat, f, kind, start, held);
      std::fclose(f);
      return failed ? 1 : printCounts(dat, held);
    }
  }
  if (!dat.member.empty()) {  // a pipe that holds no archive
    std::fclose(f);
    printConsole(held, "\nError opening %s\n", dat.fileName.c_str());
    return 1;
  }
  if (xml) {
    XmlError error;
    const int failed = readXmlListing(dat, f, isRegularFile(f), start, error);
    std::fclose(f);
    return failed ? printXmlFailure(dat, error, held) : printCounts(dat, held);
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
      printConsole(held, "\nError reading %s\n", dat.fileName.c_str());
    else
      printConsole(held, "\nFailed to allocate memory for dat\n");
    return 1;
  }
  return printCounts(dat, held);
}
