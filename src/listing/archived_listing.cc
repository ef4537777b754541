// See archived_listing.h. The test open reads only what it must: an
// archive's directory (all of a compressed tar, whose headers lie
// throughout the stream) or a compressed stream's first bytes. The load
// decompresses the listing into a buffer bounded by listingMemoryBound;
// an XML listing is parsed from it in memory (the fast path, then expat
// when it gives up) and the buffer freed, since the values are copied; a
// listinfo listing keeps the buffer in the Dat, its records referring
// into it as into a plain file's bytes.
#include "listing/archived_listing.h"

#include <cstdlib>
#include <new>
#include <string>

#include "listing/archive_reader.h"
#include "listing/listinfo/listinfo_reader.h"
#include "listing/listing_bytes.h"
#include "listing/listing_format.h"
#include "listing/memory_bound.h"
#include "listing/xml/xml_reader.h"

namespace {

// "Error opening" for an archive without the member asked for: the files
// it holds, one a line, so that the user can name one.
void printMemberChoice(FILE* out, const Dat& dat, const std::vector<std::string>& files) {
  if (files.empty()) {
    std::fprintf(out, "Error opening %s: it holds no files\n", dat.fileName.c_str());
    return;
  }
  std::fprintf(out, "Error opening %s: it holds %zu %s; name one as %s/<file>\n", dat.fileName.c_str(),
               files.size(), files.size() == 1 ? "file" : "files", listingFilePath(dat).c_str());
  for (const std::string& name : files) std::fprintf(out, "%s\n", name.c_str());
}

// Builds the Dat from the decompressed bytes; false when memory ran out.
int parseUnpacked(Dat& dat, UnpackedBytes& bytes, FILE* console) {
  const std::string_view text(bytes.bytes ? bytes.bytes : "", bytes.size);
  if (isXmlListingStart(text)) {
    XmlError error;
    if (parseXmlListing(dat, text, error) == 0) return 0;
    if (error.noMemory)
      std::fprintf(console, "\nFailed to allocate memory for dat\n");
    else
      std::fprintf(console, "\nError reading %s: line %ld: %s\n", dat.fileName.c_str(), error.line,
                   error.message);
    return 1;
  }
  const size_t size = bytes.size;
  dat.unpacked.reset(bytes.release());
  try {
    readListinfo(dat, dat.unpacked.get(), size);
  } catch (const std::bad_alloc&) {
    freeDat(dat);
    std::fprintf(console, "\nFailed to allocate memory for dat\n");
    return 1;
  }
  return 0;
}

}  // namespace

int testOpenListingFile(const Dat& dat, FILE* f) {
  if (!isRegularFile(f)) return 0;
  char first[kListingKindBytes];
  const size_t got = std::fread(first, 1, sizeof first, f);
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
    printMemberChoice(stdout, dat, u.files);
    return 1;
  }
  return 0;
}

int loadArchivedListing(Dat& dat, FILE* f, ListingKind kind, std::string_view start, FILE* console) {
  ArchiveInput input;
  input.file = f;
  input.seekable = isRegularFile(f);
  input.start = start;
  Unpacking u;
  u.kind = kind;
  u.member = dat.member;
  u.extract = true;
  u.bound = listingMemoryBound();
  unpackListing(input, u);
  switch (u.status) {
    case UnpackStatus::kOk:
      return parseUnpacked(dat, u.listing, console);
    case UnpackStatus::kNotAnArchive:
      std::fprintf(console, "\nError opening %s\n", dat.fileName.c_str());
      return 1;
    case UnpackStatus::kNoSuchMember:
      std::fputc('\n', console);
      printMemberChoice(console, dat, u.files);
      return 1;
    case UnpackStatus::kDamaged:
      std::fprintf(console, "\nError reading %s: %s\n", dat.fileName.c_str(), u.reason);
      return 1;
    case UnpackStatus::kReadError:
      std::fprintf(console, "\nError reading %s\n", dat.fileName.c_str());
      return 1;
    case UnpackStatus::kNoMemory:
      break;
  }
  std::fprintf(console, "\nFailed to allocate memory for dat\n");
  return 1;
}
