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
// is mapped when the file is regular and non-empty, and read whole into
// dat.text otherwise (a pipe, the bytes already taken included); UTF-16
// text is then converted to UTF-8 (utf16_text.h) into dat.text. The text
// goes to the listinfo reader. Every failure, running out of memory
// anywhere included, releases the Dat, ends the pending "Loading" line and
// prints one message; success ends it with the counts. The lines go to
// standard output, or into held lines (system/system.h) when given.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "listing/archive_files.h"
#include "listing/archive_reader.h"
#include "listing/archived_listing.h"
#include "listing/listinfo/listinfo_reader.h"
#include "listing/listing.h"
#include "listing/listing_bytes.h"
#include "listing/listing_format.h"
#include "listing/listing_kind.h"
#include "listing/member_path.h"
#include "listing/utf16_text.h"
#include "listing/xml/xml_reader.h"
#include "system/system.h"

namespace {

// Ends the "Loading" console line with the counts; "neogeo" games and
// three ROMs for each are left out.
int printCounts(const Dat& dat, HeldLines* held) {
  printConsole(held, " %lld games (%lld ROMs)\n",
               static_cast<long long>(dat.gameCount - dat.neogeoCount),
               static_cast<long long>(dat.romCount - 3 * dat.neogeoCount));
  return 0;
}

// How loading an open listing ended.
struct Loaded {
  ReadResult result = ReadResult::kOk;
  bool malformed = false;  // an XML listing that is not well-formed; see xmlError
  bool archived = false;   // an archive or a compressed file: its messages are printed
  int archiveFailed = 0;
  XmlError xmlError;
};

// Replaces the UTF-16 bytes the Dat holds (mapped or read, the byte-order
// mark first) with the same text in UTF-8.
ReadResult convertUtf16(Dat& dat, bool bigEndian) {
  std::string_view bytes = dat.mapping ? std::string_view(dat.mapping.get(),
                                                          dat.mapping.get_deleter().size)
                                       : std::string_view(dat.text.get(), dat.textSize);
  std::unique_ptr<char[]> text;
  size_t size = 0;
  if (!utf16ToUtf8(bytes.substr(2), bigEndian, text, size)) return ReadResult::kNoMemory;
  dat.mapping.reset();
  dat.text = std::move(text);
  dat.textSize = size;
  return ReadResult::kOk;
}

Loaded loadOpenListing(Dat& dat, FILE* f, HeldLines* held) {
  Loaded loaded;
  std::string start;  // the bytes that tell the kind of file, and XML from listinfo text
  const ListingFormat format = readListingStart(f, start);
  if (format == ListingFormat::kListinfo && start.size() == 1) {
    // No blank or mark first: it may be an archive.
    start.resize(kListingKindBytes);
    bool failed = false;
    start.resize(1 + readBytes(f, start.data() + 1, kListingKindBytes - 1, failed));
    if (failed) {
      loaded.result = ReadResult::kReadError;
      return loaded;
    }
    const ListingKind kind = listingKindOf(start);
    if (kind != ListingKind::kPlain) {
      loaded.archived = true;
      loaded.archiveFailed = loadArchivedListing(dat, f, kind, start, held);
      return loaded;
    }
  }
  if (!dat.member.empty()) {  // a pipe that holds no archive
    loaded.archived = true;
    loaded.archiveFailed = 1;
    printConsole(held, "\nError opening %s\n", dat.fileName.c_str());
    return loaded;
  }
  if (format == ListingFormat::kXml) {
    XmlError& error = loaded.xmlError;
    if (readXmlListing(dat, f, isRegularFile(f), start, error) != 0) {
      loaded.result = error.readError  ? ReadResult::kReadError
                      : error.noMemory ? ReadResult::kNoMemory
                                       : ReadResult::kOk;
      loaded.malformed = !error.readError && !error.noMemory;
    }
    return loaded;
  }
  // The mapping holds the whole file, the start included. A file whose
  // reads tests refuse is read rather than mapped, so that they reach it.
  const bool mapped = refusals.readsFailAt < 0 && mapFile(f, dat);
  loaded.result = mapped ? ReadResult::kOk : readAll(f, dat, start);
  if (loaded.result == ReadResult::kOk && format != ListingFormat::kListinfo)
    loaded.result = convertUtf16(dat, format == ListingFormat::kListinfoUtf16BE);
  if (loaded.result != ReadResult::kOk) return loaded;
  if (dat.mapping)
    readListinfo(dat, dat.mapping.get(), dat.mapping.get_deleter().size);
  else
    parseListingText(dat);
  return loaded;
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
  Loaded loaded;
  try {
    loaded = loadOpenListing(dat, f, held);
  } catch (const std::bad_alloc&) {
    loaded.result = ReadResult::kNoMemory;
  }
  std::fclose(f);
  if (loaded.archived && loaded.result == ReadResult::kOk)
    return loaded.archiveFailed ? 1 : printCounts(dat, held);
  if (loaded.result == ReadResult::kOk && !loaded.malformed) return printCounts(dat, held);
  freeDat(dat);
  if (loaded.result == ReadResult::kReadError)
    printConsole(held, "\nError reading %s\n", dat.fileName.c_str());
  else if (loaded.result == ReadResult::kNoMemory)
    printConsole(held, "\nFailed to allocate memory for dat\n");
  else
    printConsole(held, "\nError reading %s: line %ld: %s\n", dat.fileName.c_str(),
                 loaded.xmlError.line, loaded.xmlError.message);
  return 1;
}

int loadDatFromBytes(Dat& dat, HeldFile& file, HeldLines* held) {
  printConsole(held, "Loading %s...", dat.fileName.c_str());
  UnpackedBytes bytes;
  bytes.size = bytes.capacity = file.size;
  bytes.bytes = file.bytes.release();
  file.size = 0;
  int failed = 1;
  try {
    failed = parseUnpackedListing(dat, bytes, held);
  } catch (const std::bad_alloc&) {
    printConsole(held, "\nFailed to allocate memory for dat\n");
  }
  if (failed) {
    freeDat(dat);
    return 1;
  }
  return printCounts(dat, held);
}
