// See archived_listing.h. The test open reads only what it must: an
// archive's directory (all of a compressed tar, whose headers lie
// throughout the stream) or a compressed stream's first bytes. The load
// decompresses the listing on a thread of its own into a buffer bounded
// by listingMemoryBound, publishing it as it grows (growing_bytes.h).
// Once its first bytes show XML, the XML reader parses it on this thread
// while it grows (the fast path, then expat on the whole when it gives
// up), and the buffer is freed at the end, since the values are copied;
// a listinfo listing is read once the whole is there, and keeps the
// buffer in the Dat, its records referring into it as into a plain
// file's bytes. A failure of the decompression wins over what the reader
// made of the bytes before it, except a fault the reader found in bytes
// that came whole, which stops the decompression.
#include "listing/archived_listing.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "listing/archive_reader.h"
#include "listing/listinfo/listinfo_reader.h"
#include "listing/listing_bytes.h"
#include "listing/listing_format.h"
#include "listing/memory_bound.h"
#include "listing/utf16_text.h"
#include "listing/xml/xml_reader.h"
#include "system/system.h"

namespace {

// "Error opening" for an archive without the member asked for: the files
// it holds, one a line, so that the user can name one.
void printMemberChoice(HeldLines* held, const Dat& dat, const std::vector<std::string>& files) {
  if (files.empty()) {
    printConsole(held, "Error opening %s: it holds no files\n", dat.fileName.c_str());
    return;
  }
  // %llu rather than %zu: the format check of the Windows build's printf
  // knows no z.
  printConsole(held, "Error opening %s: it holds %llu %s; name one as %s/<file>\n",
               dat.fileName.c_str(), static_cast<unsigned long long>(files.size()),
               files.size() == 1 ? "file" : "files", listingFilePath(dat).c_str());
  for (const std::string& name : files) printConsole(held, "%s\n", name.c_str());
}

// Ends the pending Loading line with the XML reader's own fault: no memory,
// or the line it found the listing malformed on. Returns 1.
int reportXmlError(const Dat& dat, const XmlError& error, HeldLines* held) {
  if (error.noMemory)
    printConsole(held, "\nFailed to allocate memory for dat\n");
  else
    printConsole(held, "\nError reading %s: line %ld: %s\n", dat.fileName.c_str(), error.line,
                 error.message);
  return 1;
}

// Waits until the first bytes of the growing listing tell XML from
// listinfo text (UTF-8 or UTF-16): kListingKindBytes of them, or all there
// are. Returns whether it is XML.
bool isXmlStartOf(GrowingBytes& g) {
  char first[kListingKindBytes];
  bool failed = false;
  const size_t have = readGrowing(g, 0, first, sizeof first, failed);
  return listingFormatOf(std::string_view(first, have)) == ListingFormat::kXml;
}

}  // namespace

int parseUnpackedListing(Dat& dat, UnpackedBytes& bytes, HeldLines* held) {
  const std::string_view text(bytes.bytes ? bytes.bytes : "", bytes.size);
  const ListingFormat format = listingFormatOf(text);
  if (format == ListingFormat::kXml) {
    XmlError error;
    if (parseXmlListing(dat, text, error) == 0) return 0;
    return reportXmlError(dat, error, held);
  }
  try {
    if (format == ListingFormat::kListinfo) {
      const size_t size = bytes.size;
      dat.unpacked.reset(bytes.release());
      readListinfo(dat, dat.unpacked.get(), size);
      return 0;
    }
    if (utf16ToUtf8(text.substr(2), format == ListingFormat::kListinfoUtf16BE, dat.text,
                    dat.textSize)) {
      readListinfo(dat, dat.text.get(), dat.textSize);
      return 0;
    }
  } catch (const std::bad_alloc&) {
  }
  freeDat(dat);
  printConsole(held, "\nFailed to allocate memory for dat\n");
  return 1;
}

int testOpenListingFile(const Dat& dat, FILE* f) {
  if (!isRegularFile(f)) return 0;
  char first[kListingKindBytes];
  bool failed = false;  // a read error: the load reports it
  const size_t got = readBytes(f, first, sizeof first, failed);
  const ListingKind kind = listingKindOf(std::string_view(first, got));
  if (kind == ListingKind::kPlain) {
    if (dat.member.empty()) return 0;
    std::printf("Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  ArchiveInput input;
  input.file = f;
  input.seekable = true;
  Unpacking u;
  u.kind = kind;
  u.member = dat.member;
  u.bound = listingMemoryBound();
  unpackListing(input, u);
  if (u.status == UnpackStatus::kNotAnArchive) {
    std::printf("Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  if (u.status == UnpackStatus::kNoSuchMember) {
    printMemberChoice(nullptr, dat, u.files);
    return 1;
  }
  return 0;
}

int loadArchivedListing(Dat& dat, FILE* f, ListingKind kind, std::string_view start,
                        HeldLines* held) {
  ArchiveInput input;
  input.file = f;
  input.seekable = isRegularFile(f);
  input.start = start;
  Unpacking u;
  u.kind = kind;
  u.member = dat.member;
  u.extract = true;
  u.bound = listingMemoryBound();
  GrowingBytes growing;
  u.growing = &growing;
  std::thread unpacker;
  const auto unpack = [&] {
    unpackListing(input, u);
    endGrowing(growing, u.status != UnpackStatus::kOk);
  };
  if (!startSecondThread(unpacker, unpack)) unpack();  // no thread to be had: one after the other
  XmlError error;
  bool parsed = false;  // the XML reader has read the listing while it grew
  int failed = 0;
  if (isXmlStartOf(growing)) {
    parsed = true;
    failed = parseGrowingXmlListing(dat, growing, error);
    if (failed && !error.readError) stopGrowing(growing);
  }
  if (unpacker.joinable()) unpacker.join();
  if (parsed && failed && !error.readError) {  // the listing's own fault, found in bytes that came whole
    return reportXmlError(dat, error, held);
  }
  if (parsed && u.status != UnpackStatus::kOk) freeDat(dat);
  switch (u.status) {
    case UnpackStatus::kOk:
      return parsed ? failed : parseUnpackedListing(dat, u.listing, held);
    case UnpackStatus::kNotAnArchive:
      printConsole(held, "\nError opening %s\n", dat.fileName.c_str());
      return 1;
    case UnpackStatus::kNoSuchMember:
      printConsole(held, "\n");
      printMemberChoice(held, dat, u.files);
      return 1;
    case UnpackStatus::kDamaged:
      printConsole(held, "\nError reading %s: %s\n", dat.fileName.c_str(), u.reason);
      return 1;
    case UnpackStatus::kReadError:
      printConsole(held, "\nError reading %s\n", dat.fileName.c_str());
      return 1;
    case UnpackStatus::kNoMemory:
      break;
  }
  printConsole(held, "\nFailed to allocate memory for dat\n");
  return 1;
}
